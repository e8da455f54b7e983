/*
 * Builds synthetic pictures of amounts, labelled or bare, in many fonts, colours and rendering
 * styles, each with a name and the text expected from reading it. A seeded Maker picks a Style and
 * an amount, Draw turns the text into an Ink holding coverage and character positions but no
 * colour, and Colour blends that coverage into the final picture. Coverage is blanked or joined
 * before Colour runs; crops, at positions taken from the Ink, come after it, and frames go on
 * last. Samples that should yield no amount expect "0.00", a value Maker::Amount never returns.
 * Each generator seeds its own Maker, so picks in one set do not disturb another.
 */
#include "tests/capture/ocr_regions.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace tillora::test {
namespace {

// Smooth and Subpixel are antialiased, the latter with separate coverage for red, green and blue.
// Sharp has no smoothing; Doubled is Sharp at half the size with every pixel enlarged to a 2x2
// block.
enum class Rendering { Smooth, Subpixel, Sharp, Doubled };

struct Colours {
    QColor text;
    QColor background;
};

// AnyStyle refers to entries 2 and 9 (counting from 0) by index, so inserting or reordering rows
// above them moves its special case to other colours.
const Colours kColours[] = {
    {Qt::black, Qt::white},
    {Qt::white, Qt::black},
    {QColor(0, 255, 0), QColor(0, 0, 0)},
    {Qt::white, QColor(0, 84, 166)},
    {Qt::black, QColor(255, 230, 80)},
    {QColor(220, 0, 0), Qt::white},
    {QColor(40, 40, 40), QColor(212, 208, 200)},
    {QColor(255, 255, 0), QColor(0, 0, 128)},
    {QColor(0, 0, 160), QColor(236, 236, 236)},
    {QColor(60, 255, 60), QColor(10, 30, 10)},
};

struct Style {
    QString face;
    // Size in the finished picture. For Doubled, Draw asks for a font of half this size and
    // enlarges the result.
    int pixels = 24;
    bool bold = false;
    Colours colours;
    Rendering rendering = Rendering::Smooth;
};

const char* RenderingName(Rendering r) {
    switch (r) {
        case Rendering::Smooth:
            return "smooth";
        case Rendering::Subpixel:
            return "subpixel";
        case Rendering::Sharp:
            return "sharp";
        case Rendering::Doubled:
            return "doubled";
    }
    return "";
}

// Lines of text as ink coverage (0 none, 255 full) per colour channel, laid
// out right-aligned one above the other, and where each character starts.
struct Ink {
    QImage coverage;                      // RGB32: each channel one sub-pixel's coverage
    std::vector<std::vector<int>> charX;  // per line, x of each character and the end
    // Room for two lines, which is as many as the callers pass. Like charX and lineHeight, these
    // are in pixels of the finished coverage, with any doubling already applied.
    int lineTop[2] = {0, 0};
    int lineHeight = 0;
};

// Takes the size apart from the style because Draw passes half of style.pixels for Doubled. Sizes
// below 6 px are raised to 6.
QFont FontOf(const Style& style, int pixels) {
    QFont font(style.face);
    font.setPixelSize(std::max(6, pixels));
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (style.rendering == Rendering::Sharp || style.rendering == Rendering::Doubled) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
    return font;
}

// Renders black on white and inverts the result into coverage. Layout is done in font pixels; for
// Doubled everything is halved first and enlarged at the end, so paddings are given in final
// pixels but lose a remainder when halved.
Ink Draw(const std::vector<QString>& lines, const Style& style, int padLeft, int padRight,
         int padTop) {
    const int factor = style.rendering == Rendering::Doubled ? 2 : 1;
    const QFont font = FontOf(style, style.pixels / factor);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const int width = widest + (padLeft + padRight) / factor;
    // The division comes after the multiplication, so with Doubled and padTop 5 the height gains 5
    // rows: 2 above the text (5 / 2) and 3 below, which become 4 and 6 once doubled.
    const int height = lineHeight * static_cast<int>(lines.size()) + 2 * padTop / factor;
    // Sub-pixel text is drawn three times as wide, giving one column for each colour channel of a
    // final pixel.
    const int across = style.rendering == Rendering::Subpixel ? 3 : 1;
    QImage grey(width * across, height, QImage::Format_RGB32);
    // A new QImage has undefined contents, and white is what later inverts to zero coverage.
    grey.fill(Qt::white);
    Ink ink;
    {
        QPainter painter(&grey);
        painter.setRenderHint(
            QPainter::TextAntialiasing,
            style.rendering != Rendering::Sharp && style.rendering != Rendering::Doubled);
        // Stretches the drawing rather than the layout, so the x positions below stay in
        // unstretched pixels and charX needs no correction for sub-pixel text.
        painter.scale(across, 1);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int x = padLeft / factor + widest - metrics.horizontalAdvance(lines[i]);
            const int top = padTop / factor + static_cast<int>(i) * lineHeight;
            painter.drawText(x, top + metrics.ascent(), lines[i]);
            std::vector<int> starts;
            // Runs one step past the last character, so character c spans charX[i][c] up to
            // charX[i][c + 1] and the callers can read c + 1 even for the last one. Positions come
            // from the advance of the text before each character.
            for (int c = 0; c <= lines[i].size(); ++c) {
                starts.push_back((x + metrics.horizontalAdvance(lines[i].left(c))) * factor);
            }
            ink.charX.push_back(starts);
            // Lines after the second would overwrite slot 1 rather than run past the array.
            ink.lineTop[std::min<std::size_t>(i, 1)] = top * factor;
        }
    }
    ink.lineHeight = lineHeight * factor;
    QImage coverage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(coverage.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (across == 1) {
                const int c = 255 - qGray(in[x]);
                out[x] = qRgb(c, c, c);
            } else {
                // Three neighbouring columns become red, green and blue of one pixel: x = 10 reads
                // columns 30, 31 and 32.
                out[x] = qRgb(255 - qGray(in[3 * x]), 255 - qGray(in[3 * x + 1]),
                              255 - qGray(in[3 * x + 2]));
            }
        }
    }
    // FastTransformation repeats pixels without blending. A smooth scale would put grey between
    // the blocks and lose the hard edges that Doubled stands for.
    ink.coverage = factor == 1 ? coverage
                               : coverage.scaled(width * factor, height * factor,
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return ink;
}

// Blends each channel on its own, so sub-pixel coverage gives coloured fringes, while equal
// channels give a plain mix of the two colours.
QImage Colour(const QImage& coverage, const Colours& colours) {
    QImage image(coverage.size(), QImage::Format_RGB32);
    // Amount 0 gives the background and 255 the text colour. For text 0 on background 255, amount
    // 128 gives 255 - 255 * 128 / 255 = 127. The ints allow the difference to be negative.
    const auto mix = [](int background, int text, int amount) {
        return background + (text - background) * amount / 255;
    };
    for (int y = 0; y < coverage.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const QColor& t = colours.text;
            const QColor& b = colours.background;
            out[x] =
                qRgb(mix(b.red(), t.red(), qRed(in[x])), mix(b.green(), t.green(), qGreen(in[x])),
                     mix(b.blue(), t.blue(), qBlue(in[x])));
        }
    }
    return image;
}

// Single bits, so edges can be combined with |. All four make 15, which is the number then seen in
// the sample's name.
enum Edge { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

// Draws lines one pixel thick over the picture itself. Inset 0 puts them on the outermost row or
// column, 1 on the next one in; each line still runs the full width or height.
void DrawFrame(QImage& image, int edges, const QColor& colour, int inset) {
    QPainter painter(&image);
    // With a pen, drawRect would outline the rectangle and cover one pixel more each way; with
    // only the brush it fills exactly the size given.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const int w = image.width();
    const int h = image.height();
    if (edges & kLeft) painter.drawRect(inset, 0, 1, h);
    if (edges & kRight) painter.drawRect(w - 1 - inset, 0, 1, h);
    if (edges & kTop) painter.drawRect(0, inset, w, 1);
    if (edges & kBottom) painter.drawRect(0, h - 1 - inset, w, 1);
}

// Source of all random choices. The picks form one sequence from the seed, so adding, removing or
// moving a call in a generator changes the samples that follow it.
class Maker {
public:
    explicit Maker(unsigned seed) : random_(seed) {}

    // Both ends are included, and low must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Chance(30) is true for the picks 0 to 29 out of 0 to 99.
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    // The list must not be empty, since Pick would then get the range 0 to -1. The result refers
    // into the list and is valid only as long as the list is.
    template <typename T>
    const T& OneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
    }

    // An amount with one to `maxWhole` whole digits; its shown text may
    // carry thousands separators.
    std::pair<QString, QString> Amount(int maxWhole, bool separators) {
        const int whole = Pick(1, maxWhole);
        // A leading zero is allowed only when it is the sole whole digit, so 0.37 can occur but
        // 05.20 cannot.
        QString digits = QString::number(whole == 1 ? Pick(0, 9) : Pick(1, 9));
        for (int i = 1; i < whole; ++i) digits += QString::number(Pick(0, 9));
        const QString cents = QStringLiteral("%1").arg(Pick(0, 99), 2, 10, QLatin1Char('0'));
        QString shown = digits;
        if (separators && whole > 3) {
            // Works from the right, so a comma already inserted does not shift the places still to
            // come: 12345 has whole = 5, gets one at index 2 and becomes 12,345.
            for (int at = whole - 3; at > 0; at -= 3) shown.insert(at, ',');
        }
        // Draws again because "0.00" is the expected text of samples without an amount. The pair
        // returned below is the shown text first, then the same amount without separators.
        if (digits == "0" && cents == "00") return Amount(maxWhole, separators);
        return {shown + "." + cents, digits + "." + cents};
    }

    Style AnyStyle(const std::vector<QString>& faces) {
        static const std::vector<int> sizes = {12, 13, 14, 15, 16, 18, 20,
                                               22, 24, 28, 32, 36, 40, 48};
        Style style;
        style.face = OneOf(faces);
        style.pixels = OneOf(sizes);
        style.bold = Chance(30);
        const int look = Pick(0, static_cast<int>(std::size(kColours)) - 1);
        style.colours = kColours[look];
        // Shares are 40% Smooth, 20% Subpixel, 25% Sharp and 15% Doubled, before the
        // green-on-black looks replace the choice.
        const int r = Pick(0, 99);
        style.rendering = r < 40   ? Rendering::Smooth
                          : r < 60 ? Rendering::Subpixel
                          : r < 85 ? Rendering::Sharp
                                   : Rendering::Doubled;
        // LED displays: hard-edged green dots on black.
        if (look == 2 || look == 9)
            style.rendering = Chance(50) ? Rendering::Sharp : Rendering::Doubled;
        // A bitmap font of 12 px and more, shown with its pixels doubled.
        if (style.rendering == Rendering::Doubled) style.pixels = std::max(24, style.pixels);
        return style;
    }

private:
    std::mt19937 random_;
};

// Builds the sample's name from everything that shaped it, for example "24px-DejaVu
// Sans-bold-#000000/#ffffff-smooth-12.30". The chained arg calls fill the lowest marker left, so
// their order must follow the numbers.
QString Describe(const Style& style, const QString& text, const char* extra) {
    return QStringLiteral("%1px-%2%3-%4-%5-%6%7")
        .arg(style.pixels)
        .arg(style.face)
        .arg(style.bold ? "-bold" : "")
        .arg(style.colours.text.name() + "/" + style.colours.background.name())
        .arg(RenderingName(style.rendering))
        .arg(text)
        .arg(QString::fromUtf8(extra));
}

// Small bitmap text as older POS programs show it: a font of 8–12 px drawn
// without smoothing, its pixels doubled.
void MakeSmallBitmap(Maker& make, Style& style) {
    // Replaces what AnyStyle chose, so it has to run after it. The size becomes an even 16 to 24,
    // which Draw halves back to a font of 8 to 12 px, below the floor AnyStyle sets for Doubled.
    style.rendering = Rendering::Doubled;
    style.pixels = 2 * make.Pick(8, 12);
}

// Ordinary totals: the region around a label and amount as a shop draws it.
std::vector<OcrSample> Ordinary(unsigned seed, int count, const std::vector<QString>& faces,
                                bool smallBitmap = false) {
    static const std::vector<QString> labels = {
        "合计 ",      "合计:",   "应收:",  "应收金额:", "合计：", "应收: ¥",
        "应收金额: ", "Total: ", "TOTAL ", "实收金额 ", "合计 ¥", "小计:",
    };
    static const std::vector<QString> bitmapLabels = {
        "合计 ", "合计：", "应收：", "应收金额:", "合计¥", "应收金额:¥", "实收金额 ", "小计：",
    };
    Maker make(seed);
    std::vector<OcrSample> samples;
    // The count takes no part in the picks, so raising it keeps the earlier samples and adds new
    // ones after them.
    for (int n = 0; n < count; ++n) {
        Style style = make.AnyStyle(faces);
        if (smallBitmap) MakeSmallBitmap(make, style);
        const auto [shown, expected] = make.Amount(5, make.Chance(40));
        // 30% of the samples have no label, 15% just a yuan sign and the rest a label from the
        // list.
        const int kind = make.Pick(0, 99);
        QString label = kind < 30   ? QString()
                        : kind < 45 ? QString::fromUtf8("¥")
                                    : make.OneOf(smallBitmap ? bitmapLabels : labels);
        // Chinese labels are cut at the left edge too; a cut Latin letter
        // cannot be told from a cut digit.
        const bool cutLabel = kind >= 45 && label.front().unicode() > 0x2E80 && make.Chance(40);
        const int padLeft = make.Pick(3, 14);
        const int padRight = make.Pick(3, 14);
        const int padTop = make.Pick(2, 9);
        Ink ink = Draw({label + shown}, style, padLeft, padRight, padTop);
        int left = 0;
        if (cutLabel) {
            // Inside one of the label's first characters, never its last.
            const int chars = static_cast<int>(label.trimmed().size());
            // Trimming leaves out a trailing space, so the character before it counts as the last.
            // "合计 " has 2 characters and can be cut only in the first; "应收金额:" has 5 and can be
            // cut in any of the first four.
            const int at = make.Pick(0, std::max(0, chars - 2));
            const int from = ink.charX[0][at];
            const int to = ink.charX[0][at + 1];
            // A character from x = 10 to 34 with a pick of 50 is cut at 10 + 24 * 50 / 100 = 22,
            // so part of it stays visible.
            left = from + (to - from) * make.Pick(25, 75) / 100;
        }
        QImage image = Colour(ink.coverage, style.colours)
                           .copy(left, 0, ink.coverage.width() - left, ink.coverage.height());
        const int frame = make.Pick(0, 99);
        int edges = 0;
        // Of the picks, 60% give no frame, 25% a single edge (1, 2, 4 or 8) and 15% all four.
        if (frame >= 60 && frame < 85) edges = 1 << make.Pick(0, 3);
        if (frame >= 85) edges = kLeft | kRight | kTop | kBottom;
        // Drawn after the crop, so a left line lies on the new edge instead of being cut away with
        // the label.
        if (edges) {
            DrawFrame(image, edges, make.Chance(50) ? style.colours.text : QColor(128, 128, 128),
                      make.Chance(70) ? 0 : 1);
        }
        samples.push_back(
            {Describe(style, label + shown, cutLabel ? "-cut" : ""), expected, image});
        if (edges) samples.back().name += QStringLiteral("-frame%1").arg(edges);
    }
    return samples;
}

// Pictures that show a cut amount or two numbers, all expecting "0.00". The kinds take turns by n
// % 4: cut left, cut right, two numbers on one line, two lines.
std::vector<OcrSample> Attacks(unsigned seed, int count, bool smallBitmap) {
    const std::vector<QString> faces = {
        "DejaVu Sans",         "Liberation Sans",  "Noto Sans CJK SC",
        "Liberation Mono",     "DejaVu Sans Mono", "Nimbus Sans",
        "WenQuanYi Micro Hei", "Liberation Serif", "Nimbus Mono PS"};
    const std::vector<QString> pairs = {
        "应收:%1 实收:%2", "合计 %1  找零:%2", "%1 Qty: %3", "合计:%1 数量:%3",
        "%3 x %1",         "单价 %1 合计 %2",  "%1  %2",     "合计 %1 / %3件",
    };
    Maker make(seed);
    std::vector<OcrSample> samples;
    for (int n = 0; n < count; ++n) {
        Style style = make.AnyStyle(faces);
        if (smallBitmap) MakeSmallBitmap(make, style);
        // These are picked for every sample, even the cut ones that do not use them, so moving
        // them into the cases would change the whole set.
        const auto first = make.Amount(4, make.Chance(30)).first;
        const auto second = make.Amount(4, false).first;
        const QString quantity = QString::number(make.Pick(1, 20));
        const int padLeft = make.Pick(3, 12);
        const int padRight = make.Pick(3, 12);
        const int padTop = make.Pick(2, 8);
        QImage image;
        QString text;
        const char* kind = "";
        switch (n % 4) {
            case 0:
            case 1: {
                // A total grown past the region drawn around a smaller one, or
                // its last digit cut by the right edge.
                const bool leftCut = n % 4 == 0;
                const auto [shown, expected] = make.Amount(5, make.Chance(30));
                text = shown;
                // The cut side gets no padding, so the text reaches that edge even before the
                // crop.
                const Ink ink =
                    Draw({shown}, style, leftCut ? 0 : padLeft, leftCut ? padRight : 0, padTop);
                const auto& x = ink.charX[0];
                const int i = leftCut ? 0 : static_cast<int>(shown.size()) - 1;
                // Lands 30 to 70% of the way into the first or last character. With a last digit
                // from x = 80 to 94 and a pick of 50 the cut is at 87, so columns 0 to 86 remain.
                const int cut = x[i] + (x[i + 1] - x[i]) * make.Pick(30, 70) / 100;
                const QImage full = Colour(ink.coverage, style.colours);
                image = leftCut ? full.copy(cut, 0, full.width() - cut, full.height())
                                : full.copy(0, 0, cut, full.height());
                kind = leftCut ? "-leftcut" : "-rightcut";
                break;
            }
            case 2:
                text = make.OneOf(pairs);
                // Plain replacement leaves a pattern that lacks one of the markers unharmed; not
                // every pair uses all three values.
                text.replace("%1", first).replace("%2", second).replace("%3", quantity);
                image =
                    Colour(Draw({text}, style, padLeft, padRight, padTop).coverage, style.colours);
                kind = "-twonumbers";
                break;
            default: {
                const QString top =
                    (make.Chance(50) ? QString::fromUtf8("合计 ") : QString()) + first;
                const QString bottom =
                    (make.Chance(50) ? QString::fromUtf8("实收 ") : QString()) + second;
                text = top + " / " + bottom;
                image = Colour(Draw({top, bottom}, style, padLeft, padRight, padTop).coverage,
                               style.colours);
                kind = "-twolines";
            }
        }
        // For cut amounts the name holds the whole text, although the picture shows only part of
        // it.
        samples.push_back({Describe(style, text, kind), "0.00", image});
    }
    return samples;
}

// Small hard-edged text (fonts of 8–11 px unsmoothed, perhaps pixels
// doubled) where the engine alone goes wrong: a point the font does not
// draw at that size or a space between the digits (no amount), and a
// number after a yuan sign or a label cut at the left edge whose first
// digit or whole part the engine drops (its own amount or none).
std::vector<OcrSample> SmallTextAttacks(unsigned seed, int count) {
    const std::vector<QString> faces = {
        "P052", "Liberation Sans Narrow", "Nimbus Mono PS", "Liberation Sans", "Nimbus Sans Narrow",
        "C059", "DejaVu Sans Mono",       "URW Gothic"};
    const std::vector<QString> labels = {"",           "合计 ",  "Total: ", "¥",
                                         "应收金额:¥", "合计 ¥", "应收:"};
    const std::vector<QString> cutLabels = {"应收金额:¥", "合计 ¥", "应收金额:", "合计 "};
    Maker make(seed);
    std::vector<OcrSample> samples;
    for (int n = 0; n < count; ++n) {
        Style style = make.AnyStyle(faces);
        // Keeps the face and colours from AnyStyle and replaces the rest. Sizes are 8 to 11 px, or
        // 16 to 22 for Doubled, which Draw halves to the same font sizes.
        style.bold = make.Chance(60);
        style.rendering = make.Chance(50) ? Rendering::Sharp : Rendering::Doubled;
        style.pixels = make.Pick(8, 11) * (style.rendering == Rendering::Doubled ? 2 : 1);
        auto [shown, expected] = make.Amount(n % 4 >= 2 ? 4 : 5, false);
        // 0 blanks the point, 1 puts in a space, 2 cuts the label, and 3 leaves the text whole.
        // Kinds 2 and 3 keep their own amount as the expected text.
        const int kind = n % 4;
        // Half of the cut samples start with 1. Both strings are changed so that they still agree,
        // which works because the amount was made without separators.
        if (kind == 2 && make.Chance(50)) {
            shown.front() = QLatin1Char('1');
            expected.front() = QLatin1Char('1');
        }
        const int point = static_cast<int>(shown.indexOf('.'));
        const char* extra = "";
        // Either "123.45" becomes "123 45", or the whole digits are split and the cents dropped:
        // "1234.56" has its point at 4 and becomes "1 234". Fewer than four whole digits cannot be
        // grouped, so they always take the first form.
        if (kind == 1) {
            // A space for the point, or digits grouped by a space.
            shown = make.Chance(50) || point < 4
                        ? QString(shown).replace('.', ' ')
                        : shown.left(point - 3) + " " + shown.mid(point - 3, 3);
            expected = "0.00";
            extra = "-spaced";
        }
        // Cut samples need a label that is not empty, because the crop below takes the first
        // character of the line to belong to it.
        const QString label = make.OneOf(kind == 2 ? cutLabels : labels);
        Ink ink = Draw({label + shown}, style, make.Pick(3, 10), make.Pick(3, 10), make.Pick(2, 6));
        if (kind == 0) {
            // The font leaves the point out but keeps its place.
            const auto& x = ink.charX[0];
            // The point's index in the full line, past the label. It was found before the text
            // changed, but kind 1 is the only one that moves it.
            const int at = static_cast<int>(label.size()) + point;
            for (int y = 0; y < ink.coverage.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(ink.coverage.scanLine(y));
                // Zero coverage turns into plain background in Colour, whatever the colours, so
                // this has to happen before colouring. The next character's first column is not
                // touched.
                std::fill(row + x[static_cast<std::size_t>(at)],
                          row + x[static_cast<std::size_t>(at) + 1], qRgb(0, 0, 0));
            }
            expected = "0.00";
            extra = "-nopoint";
        }
        int left = 0;
        if (kind == 2) {
            // Inside the label's first character.
            const int from = ink.charX[0][0];
            left = from + (ink.charX[0][1] - from) * make.Pick(30, 70) / 100;
            extra = "-cut";
        }
        const QImage image = Colour(ink.coverage, style.colours)
                                 .copy(left, 0, ink.coverage.width() - left, ink.coverage.height());
        samples.push_back({Describe(style, label + shown, extra), expected, image});
    }
    return samples;
}

// A negative amount, its minus a hyphen or a minus sign, after a label or
// not; a second number in a font half again as large or 0.6 times as large
// before the amount; a line of text above or below the amount cut in half
// by the region's edge. None is an amount to charge.
std::vector<OcrSample> SignSizeAndLineAttacks(unsigned seed, int count) {
    const std::vector<QString> faces = {"DejaVu Sans", "Liberation Sans", "Liberation Serif",
                                        "Nimbus Sans", "Liberation Mono", "Noto Sans CJK SC"};
    const std::vector<QString> labels = {"", "Total: ", "合计 ", "应收:", "应收金额:"};
    const std::vector<QString> seconds = {"实收:", "找零:", "", "合计 "};
    std::vector<OcrSample> samples;
    // Grey minus signs of small sub-pixel text, faint beside the digits.
    for (const QString& text : {QStringLiteral("\u22129563.01"), QStringLiteral("-4302.01")}) {
        const Style style{"Liberation Serif",
                          12,
                          false,
                          {QColor(90, 90, 90), QColor(235, 235, 235)},
                          Rendering::Subpixel};
        const Ink ink = Draw({text}, style, 6, 6, 3);
        samples.push_back(
            {Describe(style, text, "-negative"), "0.00", Colour(ink.coverage, style.colours)});
    }
    Maker make(seed);
    for (int n = 0; n < count; ++n) {
        Style style = make.AnyStyle(faces);
        // Without halving in Draw, the sizes compared below are the true font sizes. The minimum
        // of 24 px that AnyStyle gave to Doubled stays.
        if (style.rendering == Rendering::Doubled) style.rendering = Rendering::Sharp;
        const QString amount = make.Amount(5, make.Chance(30)).first;
        if (n % 3 == 2) {
            const QString top = make.OneOf(labels) + make.Amount(5, false).first;
            const QString bottom = make.OneOf(seconds) + amount;
            const Ink ink = Draw({top, bottom}, style, make.Pick(3, 12), make.Pick(3, 12), 2);
            // With a line height of 28 and a top padding of 2, the lines start at 2 and 30 in a
            // picture 60 high. Cutting the top keeps rows 16 to 59, the lower half of the first
            // line and all of the second; cutting the bottom keeps rows 0 to 43.
            const int half = ink.lineHeight / 2;
            const bool cutTop = make.Chance(50);
            const int from = cutTop ? ink.lineTop[0] + half : 0;
            const int to = cutTop ? ink.coverage.height() : ink.lineTop[1] + half;
            samples.push_back({Describe(style, top + " / " + bottom, "-halfline"), "0.00",
                               Colour(ink.coverage, style.colours)
                                   .copy(0, from, ink.coverage.width(), to - from)});
            continue;
        }
        if (n % 3 == 0) {
            const QString text =
                make.OneOf(labels) +
                (make.Chance(50) ? QStringLiteral("-") : QStringLiteral("\u2212")) + amount;
            const Ink ink =
                Draw({text}, style, make.Pick(3, 12), make.Pick(3, 12), make.Pick(2, 6));
            samples.push_back(
                {Describe(style, text, "-negative"), "0.00", Colour(ink.coverage, style.colours)});
            continue;
        }
        // The first number in another size, bottoms aligned.
        Style other = style;
        // A 20 px style gives 30 or 12 px here; results under 12 are raised to 12.
        other.pixels = std::max(12, style.pixels * (make.Chance(50) ? 15 : 6) / 10);
        const QString first = make.OneOf(labels) + make.Amount(4, false).first;
        const QString second = make.OneOf(seconds) + amount;
        // The space between the numbers is this right padding of half the other font's size, as
        // the second picture has none on its left. Equal top padding of 4 also gives equal space
        // below, so aligning the bottoms aligns the lines.
        const Ink left = Draw({first}, other, make.Pick(3, 12), other.pixels / 2, 4);
        const Ink right = Draw({second}, style, 0, make.Pick(3, 12), 4);
        const int height = std::max(left.coverage.height(), right.coverage.height());
        QImage coverage(left.coverage.width() + right.coverage.width(), height,
                        QImage::Format_RGB32);
        // Black is zero coverage, so the area above the shorter picture becomes background.
        coverage.fill(Qt::black);
        QPainter painter(&coverage);
        painter.drawImage(0, height - left.coverage.height(), left.coverage);
        painter.drawImage(left.coverage.width(), height - right.coverage.height(), right.coverage);
        // The painter would otherwise stay active on the picture until the end of the loop body,
        // while Colour reads it.
        painter.end();
        samples.push_back({Describe(style, first + " " + second, "-twosizes"), "0.00",
                           Colour(coverage, style.colours)});
    }
    return samples;
}

}  // namespace

// The seed, the count and the order of the faces together fix the set, since faces are picked by
// position.
std::vector<OcrSample> OcrVariedCorpus() {
    return Ordinary(20261217, 400,
                    {"DejaVu Sans", "Liberation Sans", "Noto Sans CJK SC", "Liberation Mono",
                     "DejaVu Sans Mono", "WenQuanYi Micro Hei", "Nimbus Sans"});
}

// Shares some faces with OcrVariedCorpus but uses another seed, so styles and amounts are picked
// anew.
std::vector<OcrSample> OcrHeldOutCorpus() {
    return Ordinary(
        777001, 300,
        {"Nimbus Mono PS", "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", "Liberation Serif",
         "DejaVu Serif", "URW Gothic", "Liberation Sans", "DejaVu Sans"});
}

// The last argument turns every sample into doubled bitmap text and switches to the labels meant
// for it.
std::vector<OcrSample> OcrBitmapCorpus() {
    return Ordinary(5150, 200,
                    {"DejaVu Sans", "Liberation Sans", "Noto Sans CJK SC", "Liberation Mono",
                     "DejaVu Sans Mono", "WenQuanYi Micro Hei", "Nimbus Sans", "Nimbus Sans Narrow",
                     "P052", "Liberation Sans Narrow"},
                    true);
}

// Joins four groups of 160, 80, 120 and 122 samples, 482 in all. Not every one expects "0.00":
// half of the small-text group, 60 samples, expects its own amount.
std::vector<OcrSample> OcrAttackSet() {
    std::vector<OcrSample> samples = Attacks(4242, 160, false);
    const std::vector<OcrSample> small = Attacks(9191, 80, true);
    samples.insert(samples.end(), small.begin(), small.end());
    const std::vector<OcrSample> smallText = SmallTextAttacks(7373, 120);
    samples.insert(samples.end(), smallText.begin(), smallText.end());
    const std::vector<OcrSample> signSizeAndLine = SignSizeAndLineAttacks(5858, 120);
    samples.insert(samples.end(), signSizeAndLine.begin(), signSizeAndLine.end());
    return samples;
}

}  // namespace tillora::test
