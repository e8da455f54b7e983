#pragma once

#include <QString>

namespace tillora {

// Loads every font file of `folder` (none when it is missing) and makes the
// loaded families the fallback of every installed one, so Chinese text shows
// on a Windows without Chinese fonts. The Windows setup ships one beside the
// program; the Debian package relies on the system's fonts instead.
void LoadShippedFonts(const QString& folder);

}  // namespace tillora
