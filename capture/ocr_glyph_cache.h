#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "capture/ocr_glyph_shapes.h"

namespace tillora {

// The drawn glyph templates kept in a file between runs: drawing them takes
// seconds, half a minute under Wine. `key` names what they were drawn from
// (the fonts and the drawing itself); a file of another key, or one cut
// short or changed on disk, reads as nothing, and the caller draws anew.
std::optional<std::vector<GlyphTemplate>> ReadGlyphCache(const QString& file,
                                                         const QByteArray& key);

// Writes the file whole or not at all (written beside it, then renamed), so
// that programs starting at once never read a half-written one.
bool WriteGlyphCache(const QString& file, const QByteArray& key,
                     const std::vector<GlyphTemplate>& templates);

}  // namespace tillora
