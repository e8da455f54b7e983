#include "tests/capture/ocr_corpus.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <array>

namespace tillora::test {
namespace {

struct Look {
    const char* name;
    QColor text;
    QColor background;
};

const std::array<Look, 8> kLooks = {{
    {"black-on-white", Qt::black, Qt::white},
    {"white-on-black", Qt::white, Qt::black},
    {"green-lcd", QColor(0, 255, 0), QColor(0, 0, 0)},
    {"white-on-blue", Qt::white, QColor(0, 84, 166)},
    {"black-on-yellow", Qt::black, QColor(255, 230, 80)},
    {"red-on-white", QColor(220, 0, 0), Qt::white},
    {"grey-on-grey", QColor(40, 40, 40), QColor(212, 208, 200)},
    {"yellow-on-darkblue", QColor(255, 255, 0), QColor(0, 0, 128)},
}};

const std::array<const char*, 4> kFaces = {"DejaVu Sans", "Liberation Sans", "Noto Sans CJK SC",
                                           "Liberation Mono"};
const std::array<int, 11> kSizes = {12, 13, 14, 16, 18, 20, 24, 28, 32, 40, 48};

// Shown text, and the amount read from it.
struct Amount {
    const char* shown;
    const char* expected;
};
const std::array<Amount, 24> kAmounts = {{
    {"128.00", "128.00"},    {"36.80", "36.80"},        {"7.50", "7.50"},
    {"0.50", "0.50"},        {"12.05", "12.05"},        {"1000.00", "1000.00"},
    {"99.99", "99.99"},      {"5.00", "5.00"},          {"360.08", "360.08"},
    {"10.10", "10.10"},      {"2468.13", "2468.13"},    {"0.01", "0.01"},
    {"47.36", "47.36"},      {"815.90", "815.90"},      {"3.14", "3.14"},
    {"1,234.50", "1234.50"}, {"12,580.00", "12580.00"}, {"66.60", "66.60"},
    {"209.70", "209.70"},    {"18.88", "18.88"},        {"71.11", "71.11"},
    {"1,005.25", "1005.25"}, {"4.44", "4.44"},          {"950.05", "950.05"},
}};

enum class Prefix { None, Yen, CutLabel };

QImage Render(const QString& text, const QFont& font, const Look& look, int padLeft, int padTop,
              int cutLeft) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + padLeft + 8 - cutLeft;
    const int height = metrics.height() + 2 * padTop;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(look.background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(look.text);
    painter.drawText(padLeft - cutLeft, padTop + metrics.ascent(), text);
    return image;
}

}  // namespace

std::vector<OcrSample> OcrCorpus() {
    std::vector<OcrSample> samples;
    int index = 0;
    for (int size : kSizes) {
        for (std::size_t a = 0; a < kAmounts.size(); ++a, ++index) {
            const Look& look = kLooks[index % kLooks.size()];
            const char* face = kFaces[(index / 3) % kFaces.size()];
            const bool bold = index % 5 == 1 || index % 5 == 3;
            const auto prefix = static_cast<Prefix>(index % 7 == 2 ? 1 : index % 7 == 5 ? 2 : 0);
            QFont font(face);
            font.setPixelSize(size);
            font.setBold(bold);
            QString text = QString::fromUtf8(kAmounts[a].shown);
            int cut = 0;
            if (prefix == Prefix::Yen) text = QString::fromUtf8("¥") + text;
            if (prefix == Prefix::CutLabel) {
                const QString label = QString::fromUtf8("应收合计: ");
                text = label + text;
                // The region starts inside the label's third character.
                cut = QFontMetrics(font).horizontalAdvance(label.left(2)) + size / 3;
            }
            OcrSample sample;
            sample.name = QStringLiteral("%1px-%2%3-%4-%5")
                              .arg(size)
                              .arg(face)
                              .arg(bold ? "-bold" : "")
                              .arg(look.name)
                              .arg(text);
            sample.expected = QString::fromUtf8(kAmounts[a].expected);
            sample.image = Render(text, font, look, 4 + index % 9, 2 + index % 5, cut);
            samples.push_back(std::move(sample));
        }
    }
    return samples;
}

QImage RenderAmount(const QString& text, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

}  // namespace tillora::test
