/*
 * Turns glyph templates into one checksummed block of bytes and back. The writer builds the block
 * in memory, appends its hash and commits it through QSaveFile. The reader checks length,
 * checksum, magic, key and count in that order, and gives nullopt at the first mismatch. Both rely
 * on the same size constants, so a change of layout must reach both functions.
 */
#include "capture/ocr_glyph_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace tillora {
namespace {

// Magic, the key's SHA-256, the count (4 bytes, little-endian), the
// records (character and shape), then the SHA-256 of all before it.
constexpr char kMagic[] = "TLGLYPH1";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kHashSize = 32;
constexpr qsizetype kRecordSize = 1 + kShapeWidth * kShapeHeight;
constexpr qsizetype kHeaderSize = kMagicSize + kHashSize + 4;
// Far more than all the fonts of a machine draw; a larger count is damage.
constexpr quint32 kMaxTemplates = 2'000'000;

QByteArray Sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

}  // namespace

std::optional<std::vector<GlyphTemplate>> ReadGlyphCache(const QString& file,
                                                         const QByteArray& key) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = in.readAll();
    // Keeps the fixed-size slices below within the data, even for an empty file.
    if (data.size() < kHeaderSize + kHashSize) return std::nullopt;
    const QByteArray body = data.first(data.size() - kHashSize);
    if (Sha256(body) != data.last(kHashSize)) return std::nullopt;
    if (body.first(kMagicSize) != QByteArray(kMagic, kMagicSize)) return std::nullopt;
    if (body.sliced(kMagicSize, kHashSize) != Sha256(key)) return std::nullopt;
    const auto* count_bytes = reinterpret_cast<const uchar*>(body.constData() + kHeaderSize - 4);
    // The top byte is widened first: as an int, a value of 128 or more shifted by 24 would
    // overflow.
    const quint32 count = count_bytes[0] | (count_bytes[1] << 8) | (count_bytes[2] << 16) |
                          (quint32{count_bytes[3]} << 24);
    // The exact size keeps the record loop inside the body. A count of 0 passes with a bare header
    // and yields an empty vector, not nullopt.
    if (count > kMaxTemplates || body.size() != kHeaderSize + qsizetype{count} * kRecordSize) {
        return std::nullopt;
    }
    std::vector<GlyphTemplate> templates(count);
    const char* record = body.constData() + kHeaderSize;
    for (GlyphTemplate& glyph : templates) {
        glyph.character = record[0];
        std::memcpy(glyph.shape.data(), record + 1, glyph.shape.size());
        record += kRecordSize;
    }
    return templates;
}

bool WriteGlyphCache(const QString& file, const QByteArray& key,
                     const std::vector<GlyphTemplate>& templates) {
    if (templates.size() > kMaxTemplates) return false;
    QByteArray body(kMagic, kMagicSize);
    body += Sha256(key);
    const auto count = static_cast<quint32>(templates.size());
    // Lowest byte first, as the reader expects: 258 is stored as 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) body += static_cast<char>((count >> shift) & 0xff);
    body.reserve(body.size() + qsizetype{count} * kRecordSize + kHashSize);
    for (const GlyphTemplate& glyph : templates) {
        body += glyph.character;
        body += QByteArray::fromRawData(reinterpret_cast<const char*>(glyph.shape.data()),
                                        static_cast<qsizetype>(glyph.shape.size()));
    }
    body += Sha256(body);
    if (!QDir().mkpath(QFileInfo(file).path())) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // A failed write needs no check here, since QSaveFile remembers it and commit() then returns
    // false.
    out.write(body);
    return out.commit();
}

}  // namespace tillora
