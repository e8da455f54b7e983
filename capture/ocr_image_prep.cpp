#include "capture/ocr_image_prep.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// The background is the class most of the border belongs to.
bool DarkBackground(const QImage& grey, int threshold) {
    long dark = 0;
    long light = 0;
    auto count = [&](int x, int y) { (grey.constScanLine(y)[x] <= threshold ? dark : light) += 1; };
    for (int x = 0; x < grey.width(); ++x) {
        count(x, 0);
        count(x, grey.height() - 1);
    }
    for (int y = 0; y < grey.height(); ++y) {
        count(0, y);
        count(grey.width() - 1, y);
    }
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

// A rule across the region (an underlined total, a grid line) is no text,
// and the engine reads the digits above it wrongly ("7.50" as "1.50"): rows
// with one dark run longer than the text is high and nearly as wide as all
// ink are made white. No stroke of a digit is that long.
void EraseRules(QImage& grey, int threshold) {
    const QRect box = TextBox(grey, threshold);
    if (box.isNull()) return;
    const int minRun = std::max(box.height(), box.width() * 9 / 10);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        uchar* row = grey.scanLine(y);
        int run = 0;
        int longest = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            run = row[x] <= threshold ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= minRun) std::fill_n(row, grey.width(), uchar{255});
    }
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

}  // namespace

QImage CropOcrText(const QImage& capture) {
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
    if (DarkBackground(grey, threshold)) {
        grey.invertPixels();
        StretchLevels(grey, 255 - lightMean, 255 - darkMean);
    } else {
        StretchLevels(grey, darkMean, lightMean);
    }

    EraseRules(grey, 127);
    const QRect box = TextBox(grey, 127);
    return box.isNull() ? QImage() : grey.copy(box);
}

QImage FrameOcrText(const QImage& text, const OcrPreparation& how) {
    if (text.isNull()) return BlankPicture();
    const double scale =
        std::clamp(static_cast<double>(how.textHeight) / text.height(), 1.0, kMaxEnlargement);
    QImage scaled = text.scaled(qRound(text.width() * scale), qRound(text.height() * scale),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_Grayscale8);
    if (how.thinStrokes) ThinStrokes(scaled);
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
