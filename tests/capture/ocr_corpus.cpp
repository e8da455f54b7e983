/*
 * Renders amounts as small images, each paired with the reading expected from it. A plan supplies
 * faces, sizes and amounts; one index running over every size and amount picks colours, face,
 * weight, prefix and padding by remainders. Nothing is random, so a plan gives the same
 * combinations in the same order on each call, and changing its first index or its number of
 * amounts reshuffles them. A separate function draws a single plain amount in a region of given
 * size.
 */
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

// Shown text, and the amount read from it.
struct Amount {
    const char* shown;
    const char* expected;
};

// What a corpus is drawn from; each sample takes the next look, and faces,
// weights, prefixes and placements cycle at other rates.
struct Plan {
    std::array<const char*, 4> faces;
    std::array<int, 11> sizes;
    // Keep all 24 filled: a shorter list still compiles, but leaves null pointers that render as
    // empty text.
    std::array<Amount, 24> amounts;
    int firstIndex;
    // Both cycles are divisors and must be at least 1. Left padding runs from 4 to 3 +
    // padLeftCycle, so a cycle of 9 gives 4 to 12 px; top padding starts at 2 in the same way.
    int padLeftCycle;
    int padTopCycle;
};

const Plan kTuningPlan = {
    {"DejaVu Sans", "Liberation Sans", "Noto Sans CJK SC", "Liberation Mono"},
    {12, 13, 14, 16, 18, 20, 24, 28, 32, 40, 48},
    {{
        {"128.00", "128.00"},    {"36.80", "36.80"},        {"7.50", "7.50"},
        {"0.50", "0.50"},        {"12.05", "12.05"},        {"1000.00", "1000.00"},
        {"99.99", "99.99"},      {"5.00", "5.00"},          {"360.08", "360.08"},
        {"10.10", "10.10"},      {"2468.13", "2468.13"},    {"0.01", "0.01"},
        {"47.36", "47.36"},      {"815.90", "815.90"},      {"3.14", "3.14"},
        {"1,234.50", "1234.50"}, {"12,580.00", "12580.00"}, {"66.60", "66.60"},
        {"209.70", "209.70"},    {"18.88", "18.88"},        {"71.11", "71.11"},
        {"1,005.25", "1005.25"}, {"4.44", "4.44"},          {"950.05", "950.05"},
    }},
    0,
    9,
    5,
};

// Size 12 stands twice, and the second pass differs: "1.11" has index 2 at first, regular with a
// yen sign, then index 26, bold with a cut label.
const Plan kCheckPlan = {
    {"Liberation Sans Narrow", "WenQuanYi Micro Hei", "DejaVu Sans Mono", "Liberation Sans"},
    {12, 12, 13, 15, 17, 19, 22, 26, 30, 36, 44},
    {{
        {"1.11", "1.11"},     {"532.27", "532.27"},     {"234.72", "234.72"},
        {"838.39", "838.39"}, {"984.75", "984.75"},     {"962.17", "962.17"},
        {"4.08", "4.08"},     {"52878.37", "52878.37"}, {"250.95", "250.95"},
        {"128.74", "128.74"}, {"995.30", "995.30"},     {"94,073.90", "94073.90"},
        {"4.29", "4.29"},     {"98801.39", "98801.39"}, {"6.80", "6.80"},
        {"799.58", "799.58"}, {"889.80", "889.80"},     {"47,917.32", "47917.32"},
        {"606.24", "606.24"}, {"9.23", "9.23"},         {"43,596.06", "43596.06"},
        {"199.92", "199.92"}, {"6.78", "6.78"},         {"182.86", "182.86"},
    }},
    2,
    13,
    7,
};

// Draw casts the numbers 0, 1 and 2 to these, so their order matters.
enum class Prefix { None, Yen, CutLabel };

// The image's left edge falls cutLeft - padLeft pixels into the text. When that is positive,
// drawing starts at a negative x and the image border clips the label; the width shrinks by the
// same cut, which keeps 8 px free on the right.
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
    // drawText takes the baseline, not the top of the text, hence the ascent.
    painter.drawText(padLeft - cutLeft, padTop + metrics.ascent(), text);
    return image;
}

// Gives sizes × amounts samples, 11 × 24 = 264. Since 24 is a multiple of the 8 looks and of the
// 12 steps in which the faces repeat, an amount keeps its look and face at every size, while
// weight and prefix shift from size to size.
std::vector<OcrSample> Draw(const Plan& plan) {
    std::vector<OcrSample> samples;
    int index = plan.firstIndex;
    for (int size : plan.sizes) {
        for (std::size_t a = 0; a < plan.amounts.size(); ++a, ++index) {
            const Look& look = kLooks[index % kLooks.size()];
            const char* face = plan.faces[(index / 3) % plan.faces.size()];
            const bool bold = index % 5 == 1 || index % 5 == 3;
            const auto prefix = static_cast<Prefix>(index % 7 == 2 ? 1 : index % 7 == 5 ? 2 : 0);
            QFont font(face);
            font.setPixelSize(size);
            font.setBold(bold);
            QString text = QString::fromUtf8(plan.amounts[a].shown);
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
            // Neither prefix nor thousands comma is part of the expected text: "¥1,234.50" must
            // give "1234.50".
            sample.expected = QString::fromUtf8(plan.amounts[a].expected);
            sample.image = Render(text, font, look, 4 + index % plan.padLeftCycle,
                                  2 + index % plan.padTopCycle, cut);
            samples.push_back(std::move(sample));
        }
    }
    return samples;
}

}  // namespace

std::vector<OcrSample> OcrCorpus() {
    return Draw(kTuningPlan);
}

std::vector<OcrSample> OcrCheckCorpus() {
    return Draw(kCheckPlan);
}

// The size is the caller's, not measured from the text, so the image can fill a capture region
// exactly, such as the 160 × 42 one in OcrCaptureTest.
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
