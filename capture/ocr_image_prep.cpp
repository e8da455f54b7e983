#include "capture/ocr_image_prep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "capture/ocr_ink.h"
#include "capture/ocr_left_edge.h"

namespace tillora {
namespace {

// Less difference than this between the darkest and lightest grey is no text.
constexpr int kMinContrast = 40;
constexpr double kMaxEnlargement = 6.0;
constexpr int kMarginPixels = 12;

using Histogram = std::array<long, 256>;

Histogram GreyHistogram(const QImage& grey) {
    Histogram counts{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ++counts[row[x]];
    }
    return counts;
}

// Otsu's threshold: the grey level that best splits the two classes.
int OtsuThreshold(const Histogram& counts) {
    long total = 0;
    double sum = 0;
    for (int level = 0; level < 256; ++level) {
        total += counts[level];
        sum += static_cast<double>(level) * counts[level];
    }
    long below = 0;
    double sumBelow = 0;
    double best = -1;
    int threshold = 128;
    for (int level = 0; level < 256; ++level) {
        below += counts[level];
        sumBelow += static_cast<double>(level) * counts[level];
        const long above = total - below;
        if (below == 0 || above == 0) continue;
        const double meanBelow = sumBelow / below;
        const double meanAbove = (sum - sumBelow) / above;
        const double between =
            static_cast<double>(below) * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = level;
        }
    }
    return threshold;
}

// The background is the class most of the region belongs to: text covers
// far less than half of it. (The border would mislead where a frame line
// runs along it.)
bool DarkBackground(const Histogram& counts, int threshold) {
    long dark = 0;
    long light = 0;
    for (int level = 0; level < 256; ++level) (level <= threshold ? dark : light) += counts[level];
    return dark > light;
}

// Text dark, background white, the levels between stretched out.
void StretchLevels(QImage& grey, int textLevel, int backgroundLevel) {
    const int span = std::max(1, backgroundLevel - textLevel);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            row[x] = static_cast<uchar>(std::clamp((row[x] - textLevel) * 255 / span, 0, 255));
        }
    }
}

QRect TextBox(const QImage& grey, int threshold) {
    int left = grey.width();
    int right = -1;
    int top = grey.height();
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] > threshold) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int LongestRunInRow(const QImage& grey, int y, int from, int to, int threshold) {
    const uchar* row = grey.constScanLine(y);
    int run = 0;
    int longest = 0;
    for (int x = from; x <= to; ++x) {
        run = IsInk(row[x], threshold) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int LongestRunInColumn(const QImage& grey, int x, int threshold) {
    int run = 0;
    int longest = 0;
    for (int y = 0; y < grey.height(); ++y) {
        run = IsInk(grey.constScanLine(y)[x], threshold) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A rule across the region (an underlined total, a grid line, the top or
// bottom of a frame) is no text, and the engine reads the digits above it
// wrongly ("7.50" as "1.50"): rows with one dark run longer than the text
// is high and nearly as wide as all ink are made white. No stroke of a
// digit is that long.
void EraseRules(QImage& grey) {
    const QRect box = TextBox(grey, kFaintInk);
    if (box.isNull()) return;
    const int minRun = std::max(box.height(), box.width() * 9 / 10);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (LongestRunInRow(grey, y, box.left(), box.right(), kFaintInk) >= minRun) {
            std::fill_n(grey.scanLine(y), grey.width(), uchar{255});
        }
    }
}

// A frame line along the left or right edge of the region, taller than the
// text between them, is erased with whatever lies between it and the edge.
void EraseSideFrames(QImage& grey) {
    const int width = grey.width();
    const int band = std::max(4, std::min(width / 8, grey.height() / 2));
    if (width <= 2 * band) return;
    const auto [textTop, textBottom] = InkRows(grey, band, width - 1 - band, kInk);
    const int textHeight = textBottom >= textTop ? textBottom - textTop + 1 : 0;
    const auto isFrame = [&](int x) {
        const int run = LongestRunInColumn(grey, x, kFaintInk);
        return run >= grey.height() * 8 / 10 && run > textHeight + 2;
    };
    for (int step = 0; step < band; ++step) {
        if (isFrame(step)) {
            WhitenColumns(grey, 0, step);
            if (!ColumnHasInk(grey, step + 1, kInk)) WhitenColumns(grey, step + 1, step + 1);
        }
        const int x = width - 1 - step;
        if (isFrame(x)) {
            WhitenColumns(grey, x, width - 1);
            if (!ColumnHasInk(grey, x - 1, kInk)) WhitenColumns(grey, x - 1, x - 1);
        }
    }
}

// The label before the amount, up to and including its colon, is erased
// when everything before the colon is clearly taller than the digits after
// it (Chinese characters): the engine reads them as letters and digits
// glued to the amount ("小计:23.80" as "\it:23.80" or "\t7:23.80"). A colon
// is a narrow column of two small dots within the digits' rows. Anything
// else before it (digits of another number, a Latin label) stays for the
// text rules to judge ("合计 6960.84 找零:957.99", "7:50", "Total: 8.34").
void EraseLabelBeforeColon(QImage& grey) {
    const auto runs = InkColumnRuns(grey, kInk);
    // Rows and height of the digits after a colon, the text read as the
    // number if the label goes.
    const auto isColon = [&](const std::pair<int, int>& run, std::pair<int, int> digits) {
        const int digitHeight = digits.second - digits.first + 1;
        const int tolerance = std::max(1, digitHeight / 10);
        if (digitHeight < 6 || (run.second - run.first + 1) * 3 > digitHeight) return false;
        const auto dots = InkRowRuns(grey, run.first, run.second, kInk);
        if (dots.size() != 2) return false;
        for (const auto& [top, bottom] : dots) {
            if ((bottom - top + 1) * 3 > digitHeight || top < digits.first - tolerance ||
                bottom > digits.second + tolerance) {
                return false;
            }
        }
        return (dots[1].first - dots[0].second) * 6 >= digitHeight;
    };
    const auto isTaller = [&](const std::pair<int, int>& run, std::pair<int, int> digits) {
        const int digitHeight = digits.second - digits.first + 1;
        const auto [top, bottom] = InkRows(grey, run.first, run.second, kInk);
        return (bottom - top + 1) * 100 >= digitHeight * 110;
    };
    for (auto colon = runs.rbegin(); colon != runs.rend(); ++colon) {
        if (colon->second + 1 >= grey.width()) continue;
        const auto after = InkRows(grey, colon->second + 1, grey.width() - 1, kInk);
        if (!isColon(*colon, after)) continue;
        for (auto before = colon + 1; before != runs.rend(); ++before) {
            if (!isTaller(*before, after)) return;
        }
        WhitenColumns(grey, 0, colon->second);
        return;
    }
}

// More than one band of text rows, each more than a speck.
bool SeveralLines(const QImage& grey) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < grey.height(); ++y) {
        const bool ink = LongestRunInRow(grey, y, 0, grey.width() - 1, kInk) > 0;
        if (ink && !inBand) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        inBand = ink;
    }
    int tallest = 0;
    for (const auto& [top, bottom] : bands) tallest = std::max(tallest, bottom - top + 1);
    const auto count = std::count_if(bands.begin(), bands.end(), [&](const auto& band) {
        const int height = band.second - band.first + 1;
        return height >= 3 && height * 4 >= tallest;
    });
    return count > 1;
}

QImage BlankPicture() {
    QImage blank(2 * kMarginPixels, 2 * kMarginPixels, QImage::Format_Grayscale8);
    blank.fill(255);
    return blank;
}

// Mean grey of the levels at or below / above the threshold.
std::pair<int, int> ClassMeans(const Histogram& counts, int threshold) {
    double sums[2] = {0, 0};
    long sizes[2] = {0, 0};
    for (int level = 0; level < 256; ++level) {
        const int side = level <= threshold ? 0 : 1;
        sums[side] += static_cast<double>(level) * counts[level];
        sizes[side] += counts[level];
    }
    return {sizes[0] ? static_cast<int>(sums[0] / sizes[0]) : 0,
            sizes[1] ? static_cast<int>(sums[1] / sizes[1]) : 255};
}

// Greys raised towards white by a square root: black stays black, the
// anti-aliased edge of a stroke turns lighter.
void ThinStrokes(QImage& grey) {
    std::array<uchar, 256> lighter{};
    for (int level = 0; level < 256; ++level) {
        lighter[level] = static_cast<uchar>(std::lround(255.0 * std::sqrt(level / 255.0)));
    }
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) row[x] = lighter[row[x]];
    }
}

// Each pixel the mean of the square of side 2 × radius + 1 around it
// (outside the picture counts as white), in two passes.
void Soften(QImage& grey, int radius) {
    const int width = grey.width();
    const int height = grey.height();
    const int side = 2 * radius + 1;
    std::vector<int> across(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dx = -radius; dx <= radius; ++dx) {
                const int at = x + dx;
                sum += at < 0 || at >= width ? 255 : row[at];
            }
            across[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int at = y + dy;
                sum += at < 0 || at >= height ? 255 * side
                                              : across[static_cast<std::size_t>(at) * width + x];
            }
            row[x] = static_cast<uchar>(sum / (side * side));
        }
    }
}

}  // namespace

OcrText CropOcrText(const QImage& capture) {
    if (capture.isNull()) return {};
    QImage grey = capture.convertToFormat(QImage::Format_Grayscale8);
    const Histogram counts = GreyHistogram(grey);
    const auto darkest = std::find_if(counts.begin(), counts.end(), [](long n) { return n > 0; });
    const auto lightest =
        std::find_if(counts.rbegin(), counts.rend(), [](long n) { return n > 0; });
    const int low = static_cast<int>(darkest - counts.begin());
    const int high = 255 - static_cast<int>(lightest - counts.rbegin());
    if (high - low < kMinContrast) return {};

    const int threshold = OtsuThreshold(counts);
    const auto [darkMean, lightMean] = ClassMeans(counts, threshold);
    if (DarkBackground(counts, threshold)) {
        grey.invertPixels();
        StretchLevels(grey, 255 - lightMean, 255 - darkMean);
    } else {
        StretchLevels(grey, darkMean, lightMean);
    }

    EraseRules(grey);
    EraseSideFrames(grey);
    const bool rightCut = ColumnHasInk(grey, grey.width() - 1, kFaintInk);
    // Ink cut by the top or bottom edge: a line of text half in the region
    // (another amount), or the amount itself.
    const bool rowCut = LongestRunInRow(grey, 0, 0, grey.width() - 1, kInk) > 0 ||
                        LongestRunInRow(grey, grey.height() - 1, 0, grey.width() - 1, kInk) > 0;
    if (rightCut || rowCut || !ClearLeftEdge(grey) || SeveralLines(grey)) {
        return {QImage(), true};
    }
    EraseLabelBeforeColon(grey);
    const QRect box = TextBox(grey, kInk);
    if (box.isNull()) return {};
    // A minus sign too faint to count as the text's ink: -12.50 is no
    // amount to charge.
    const auto [digitTop, digitBottom] = EndDigitRows(grey, box.left());
    if (MinusSign(grey, box.left() - 2 * box.height(), box.left() - 1, digitTop, digitBottom)) {
        return {QImage(), true};
    }
    return {grey.copy(box), false};
}

QImage FrameOcrText(const QImage& text, const OcrPreparation& how) {
    if (text.isNull()) return BlankPicture();
    const double scale =
        std::clamp(static_cast<double>(how.textHeight) / text.height(), 1.0, kMaxEnlargement);
    QImage scaled = text.scaled(qRound(text.width() * scale), qRound(text.height() * scale),
                                Qt::IgnoreAspectRatio,
                                how.blockScale ? Qt::FastTransformation : Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_Grayscale8);
    if (how.thinStrokes) ThinStrokes(scaled);
    if (how.softenRadius > 0) Soften(scaled, how.softenRadius);
    QImage framed(scaled.width() + 2 * kMarginPixels, scaled.height() + 2 * kMarginPixels,
                  QImage::Format_Grayscale8);
    framed.fill(255);
    for (int y = 0; y < scaled.height(); ++y) {
        std::copy_n(scaled.constScanLine(y), scaled.width(),
                    framed.scanLine(y + kMarginPixels) + kMarginPixels);
    }
    return framed;
}

}  // namespace tillora
