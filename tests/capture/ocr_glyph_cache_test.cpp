// The glyph templates kept between runs: a file that is not whole, not
// ours or not for these fonts is never used.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "capture/ocr_glyph_cache.h"
#include "capture/ocr_glyph_shapes.h"

namespace tillora {
namespace {

// Builds the same templates on every call, so a test can write one set and compare what it reads
// back with a fresh one.
std::vector<GlyphTemplate> SomeTemplates() {
    std::vector<GlyphTemplate> templates;
    for (char c : {'0', '7', 'Y', 'O'}) {
        GlyphTemplate glyph{c, {}};
        for (std::size_t i = 0; i < glyph.shape.size(); ++i) {
            // The character shifts the pattern, so each glyph gets its own shape: for '0' (48) the
            // values start 48, 85, 122 and wrap at i = 6, where 270 becomes 14.
            glyph.shape[i] = static_cast<std::uint8_t>((i * 37 + c) % 256);
        }
        templates.push_back(glyph);
    }
    return templates;
}

// Order counts, and the four-iterator std::equal also gives false when the lengths differ.
bool Same(const std::vector<GlyphTemplate>& a, const std::vector<GlyphTemplate>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const GlyphTemplate& x, const GlyphTemplate& y) {
                          return x.character == y.character && x.shape == y.shape;
                      });
}

TEST(GlyphCacheTest, KeepsTemplatesAndRefusesAnyOtherFile) {
    QTemporaryDir dir;
    // The folder "deeper" does not exist yet, so the write has to create it.
    const QString file = dir.filePath("deeper/glyphs.bin");
    const QByteArray key = "fonts of this machine";
    EXPECT_FALSE(ReadGlyphCache(file, key)) << "no file";
    ASSERT_TRUE(WriteGlyphCache(file, key, SomeTemplates()));
    const auto kept = ReadGlyphCache(file, key);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Same(*kept, SomeTemplates()));
    EXPECT_FALSE(ReadGlyphCache(file, "fonts of another machine"));

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    in.close();
    // Replaces the whole file on each call, so no case builds on the one before; closing flushes
    // the bytes before they are read back.
    const auto readsAs = [&](const QByteArray& data) {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
        out.close();
        return ReadGlyphCache(file, key).has_value();
    };
    for (const qsizetype at :
         {qsizetype{0}, qsizetype{20}, qsizetype{44}, whole.size() / 2, whole.size() - 1}) {
        QByteArray changed = whole;
        // XOR flips one bit, so the byte differs whatever it held.
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        EXPECT_FALSE(readsAs(changed)) << "a byte changed at " << at;
    }
    EXPECT_FALSE(readsAs(whole.first(whole.size() - 1))) << "cut short";
    // Adding the char appends one zero byte, where the string "\0" would append none.
    EXPECT_FALSE(readsAs(whole + '\0')) << "grown";
    EXPECT_FALSE(readsAs(QByteArray())) << "empty";
    // The untouched bytes are accepted again, so the refusals above came from the changes, not
    // from the rewriting.
    EXPECT_TRUE(readsAs(whole));
}

// The templates drawn for the installed fonts are kept, and a later run
// reads the same ones back instead of drawing them.
TEST(GlyphCacheTest, DrawnTemplatesAreKeptForTheNextRun) {
    QTemporaryDir dir;
    const std::vector<GlyphTemplate> drawn = GlyphTemplatesKeptIn(dir.path());
    ASSERT_FALSE(drawn.empty());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(Same(GlyphTemplatesKeptIn(dir.path()), drawn));
    EXPECT_TRUE(Same(GlyphTemplates(), drawn));
    // Compares names only: the second call added, removed or renamed no file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files);
}

}  // namespace
}  // namespace tillora
