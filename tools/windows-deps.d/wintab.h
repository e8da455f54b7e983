/* Qt's Windows platform plugin includes <wintab.h>, which Qt's source
 * tarball no longer carries. Wine's header declares the same interface but
 * spells its A/W type pairs with a Wine-only macro; this defines it the way
 * Wine does, and API the way the tablet makers' header does, then includes
 * Wine's header, copied beside this one as wine-wintab.h. */
#ifndef TILLORA_WINTAB_COMPAT_H
#define TILLORA_WINTAB_COMPAT_H
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
#ifdef UNICODE
#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
#else
#define DECL_WINELIB_TYPE_AW(type) typedef type##A type;
#endif
#endif
#ifndef API
#define API WINAPI
#endif
#include "wine-wintab.h"
#endif
