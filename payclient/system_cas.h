#pragma once

#include <openssl/x509_vfy.h>

namespace tillora {

// Adds the certificate authorities the system trusts to the store: the
// bundle and folder libcurl would load on Linux, the "ROOT" certificate
// store on Windows (where this curl has no bundle of its own). Per platform.
void LoadSystemCas(X509_STORE* store);

}  // namespace tillora
