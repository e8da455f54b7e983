#include "capture/ocr_glyph_verdict.h"

#include <array>

namespace tillora {
namespace {

// The nearest other character must be this much farther (in hundredths)
// than the nearest template of the character read.
constexpr int kMinMarginPercent = 135;
// Farther than this (per cell, squared grey) from every template is no
// character drawn by any font of this machine.
constexpr int kMaxDistancePerCell = 90 * 90;

bool Nearer(long long near, long long far) {
    return far * 100 >= near * kMinMarginPercent;
}

}  // namespace

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

Verdict Classify(const Glyph& glyph) {
    const GlyphShape shape = ShapeOf(glyph.image, glyph.image.rect());
    std::array<int, 128> best;
    best.fill(INT_MAX);
    for (const GlyphTemplate& drawn : GlyphTemplates()) {
        int& nearest = best[static_cast<unsigned char>(drawn.character)];
        nearest = std::min(nearest, ShapeDistance(shape, drawn.shape));
    }
    const int limit = kMaxDistancePerCell * kShapeCells;
    std::array<std::pair<int, char>, 11> amountSigns;  // digits and yuan sign, nearest first
    for (char c = '0'; c <= '9'; ++c) amountSigns[static_cast<std::size_t>(c - '0')] = {best[c], c};
    amountSigns[10] = {best['Y'], 'Y'};
    std::sort(amountSigns.begin(), amountSigns.end());
    int nearestLetter = INT_MAX;
    for (std::size_t c = 0; c < best.size(); ++c) {
        if (c != 'Y' && !IsDigit(static_cast<char>(c))) {
            nearestLetter = std::min(nearestLetter, best[c]);
        }
    }
    const int nearestDigit =
        amountSigns[0].second == 'Y' ? amountSigns[1].first : amountSigns[0].first;
    Verdict verdict;
    verdict.character = amountSigns[0].second;
    verdict.distance = amountSigns[0].first;
    verdict.sure =
        amountSigns[0].first <= limit && Nearer(amountSigns[0].first, amountSigns[1].first);
    verdict.letterSure = nearestLetter <= limit && Nearer(nearestLetter, nearestDigit);
    return verdict;
}

}  // namespace tillora
