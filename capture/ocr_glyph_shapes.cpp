#include "capture/ocr_glyph_shapes.h"

#include <QCryptographicHash>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "capture/ocr_glyph_cache.h"
#include "capture/ocr_ink.h"

namespace tillora {
namespace {

// Digits, the yuan sign, and letters of labels, some of them shaped like
// digits (O 0, l 1, S 5, B 8, Z 2, g 9): a glyph near one of them is no
// digit to be sure of.
const char16_t kDrawn[] = u"0123456789\u00A5OolIiSBZgqTLAtaD";
constexpr int kSizes[] = {8, 9, 10, 11, 12, 13, 16, 20, 26, 34};
constexpr int kMaxHintedSize = 16;
constexpr int kFingerprintSize = 20;
constexpr unsigned kMaxDrawingThreads = 4;

char CharacterOf(QChar c) {
    return c == QChar(0x00A5) ? 'Y' : static_cast<char>(c.toLatin1());
}

// Each drawn character of one font, alone in a cell as wide as its size.
void DrawFont(const QFont& font, std::vector<GlyphTemplate>& into) {
    const QFontMetrics metrics(font);
    const QString drawn = QString::fromUtf16(kDrawn);
    const int cell = metrics.maxWidth() + font.pixelSize();
    QImage picture(cell * static_cast<int>(drawn.size()), metrics.height() + 4,
                   QImage::Format_Grayscale8);
    picture.fill(255);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, !(font.styleStrategy() & QFont::NoAntialias));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < drawn.size(); ++i) {
        painter.drawText(i * cell + font.pixelSize() / 2, 2 + metrics.ascent(), drawn.at(i));
    }
    painter.end();
    for (int i = 0; i < drawn.size(); ++i) {
        if (!metrics.inFont(drawn.at(i))) continue;
        const QImage one = picture.copy(i * cell, 0, cell, picture.height());
        const auto runs = InkColumnRuns(one, kInk);
        if (runs.empty()) continue;
        const int left = runs.front().first;
        const int right = runs.back().second;
        const auto [top, bottom] = InkRows(one, left, right, kInk);
        into.push_back({CharacterOf(drawn.at(i)),
                        ShapeOf(one, QRect(QPoint(left, top), QPoint(right, bottom)))});
    }
}

// Every drawn character of one family.
std::vector<GlyphTemplate> DrawFamily(const QString& family) {
    std::vector<GlyphTemplate> drawn;
    for (const bool bold : {false, true}) {
        for (const int size : kSizes) {
            for (const bool smooth : {true, false}) {
                for (const auto hinting : {QFont::PreferFullHinting, QFont::PreferDefaultHinting}) {
                    // Hinting shapes only small text.
                    if (hinting == QFont::PreferDefaultHinting && size > kMaxHintedSize) continue;
                    QFont font(family);
                    font.setPixelSize(size);
                    font.setBold(bold);
                    font.setHintingPreference(hinting);
                    font.setStyleStrategy(
                        smooth ? QFont::NoFontMerging
                               : QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
                    if (QFontInfo(font).family() != family) continue;
                    DrawFont(font, drawn);
                }
            }
        }
    }
    return drawn;
}

// The drawn digits of a family, to tell families with the same ones.
QByteArray Fingerprint(const QString& family) {
    QFont font(family);
    font.setPixelSize(kFingerprintSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    const QString digits = QStringLiteral("0123456789");
    QImage picture(metrics.horizontalAdvance(digits) + 2, metrics.height(),
                   QImage::Format_Grayscale8);
    picture.fill(255);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(1, metrics.ascent(), digits);
    painter.end();
    // Row by row: the padding at the end of each row is never drawn.
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width());
    }
    return rows;
}

// The families whose digits differ (a CJK font for each region shares its
// Latin glyphs with the others), and a key of what their templates are
// drawn from: their names and digits, and the drawing itself.
struct FontSet {
    QStringList families;
    QByteArray key;
};

FontSet InstalledFamilies() {
    FontSet set;
    QCryptographicHash key(QCryptographicHash::Sha256);
    // Named anew whenever the drawing or the shapes change.
    key.addData(QByteArrayView("glyph templates 1"));
    key.addData(QByteArrayView(reinterpret_cast<const char*>(kDrawn), sizeof kDrawn));
    key.addData(QByteArrayView(reinterpret_cast<const char*>(kSizes), sizeof kSizes));
    key.addData(QByteArrayView(qVersion()));
    std::set<QByteArray> seen;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        const QByteArray digits = Fingerprint(family);
        if (!seen.insert(digits).second) continue;
        set.families.append(family);
        key.addData(family.toUtf8());
        key.addData(digits);
    }
    set.key = key.result();
    return set;
}

// The families drawn on a few threads at once: there are many.
std::vector<GlyphTemplate> DrawAll(const QStringList& families) {
    const int threads =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, kMaxDrawingThreads));
    std::vector<std::future<std::vector<GlyphTemplate>>> parts;
    for (int t = 0; t < threads; ++t) {
        parts.push_back(std::async(std::launch::async, [&families, t, threads] {
            std::vector<GlyphTemplate> drawn;
            for (qsizetype f = t; f < families.size(); f += threads) {
                std::vector<GlyphTemplate> one = DrawFamily(families.at(f));
                drawn.insert(drawn.end(), one.begin(), one.end());
            }
            return drawn;
        }));
    }
    std::vector<GlyphTemplate> all;
    for (auto& part : parts) {
        std::vector<GlyphTemplate> drawn = part.get();
        all.insert(all.end(), drawn.begin(), drawn.end());
    }
    // Hinting and sizes often draw the same picture: one of each will do.
    std::sort(all.begin(), all.end(), [](const GlyphTemplate& a, const GlyphTemplate& b) {
        return std::tie(a.character, a.shape) < std::tie(b.character, b.shape);
    });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const GlyphTemplate& a, const GlyphTemplate& b) {
                              return a.character == b.character && a.shape == b.shape;
                          }),
              all.end());
    return all;
}

}  // namespace

GlyphShape ShapeOf(const QImage& grey, const QRect& box) {
    GlyphShape shape{};
    if (box.isEmpty()) return shape;
    const double scale = std::min(static_cast<double>(kShapeWidth) / box.width(),
                                  static_cast<double>(kShapeHeight) / box.height());
    const int width =
        std::clamp(static_cast<int>(std::lround(box.width() * scale)), 1, kShapeWidth);
    const int height =
        std::clamp(static_cast<int>(std::lround(box.height() * scale)), 1, kShapeHeight);
    // Each cell the mean ink of the part of the box it covers, so that
    // text with its pixels doubled has the shape of the text itself.
    const QImage source = grey.convertToFormat(QImage::Format_Grayscale8);
    const double cellWidth = static_cast<double>(box.width()) / width;
    const double cellHeight = static_cast<double>(box.height()) / height;
    const auto covered = [](double from, double to, int pixel) {
        return std::max(0.0,
                        std::min(to, pixel + 1.0) - std::max(from, static_cast<double>(pixel)));
    };
    const int left = (kShapeWidth - width) / 2;
    const int top = (kShapeHeight - height) / 2;
    for (int cy = 0; cy < height; ++cy) {
        const double y0 = cy * cellHeight;
        const double y1 = y0 + cellHeight;
        for (int cx = 0; cx < width; ++cx) {
            const double x0 = cx * cellWidth;
            const double x1 = x0 + cellWidth;
            double sum = 0;
            for (int y = static_cast<int>(y0); y < y1 && y < box.height(); ++y) {
                const uchar* row = source.constScanLine(box.top() + y) + box.left();
                const double wy = covered(y0, y1, y);
                for (int x = static_cast<int>(x0); x < x1 && x < box.width(); ++x) {
                    sum += wy * covered(x0, x1, x) * (255 - row[x]);
                }
            }
            shape[static_cast<std::size_t>((top + cy) * kShapeWidth + left + cx)] =
                static_cast<std::uint8_t>(std::lround(sum / (cellWidth * cellHeight)));
        }
    }
    return shape;
}

int ShapeDistance(const GlyphShape& a, const GlyphShape& b) {
    int sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = int{a[i]} - int{b[i]};
        sum += d * d;
    }
    return sum;
}

QString GlyphCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/tillora");
}

std::vector<GlyphTemplate> GlyphTemplatesKeptIn(const QString& folder) {
    const FontSet fonts = InstalledFamilies();
    const QString file = folder.isEmpty()
                             ? QString()
                             : folder + QStringLiteral("/ocr-glyphs-%1.bin")
                                            .arg(QString::fromLatin1(fonts.key.toHex().left(16)));
    if (!file.isEmpty()) {
        if (auto kept = ReadGlyphCache(file, fonts.key)) return *std::move(kept);
    }
    std::vector<GlyphTemplate> drawn = DrawAll(fonts.families);
    // Without the file the next run draws again: slower, never wrong.
    if (!file.isEmpty()) WriteGlyphCache(file, fonts.key, drawn);
    return drawn;
}

const std::vector<GlyphTemplate>& GlyphTemplates() {
    // Fonts need a GUI application; without one there is nothing to draw.
    static const std::vector<GlyphTemplate> none;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return none;
    static std::once_flag drawn;
    static std::vector<GlyphTemplate> templates;
    std::call_once(drawn, [] { templates = GlyphTemplatesKeptIn(GlyphCacheFolder()); });
    return templates;
}

}  // namespace tillora
