#pragma once

#include <QColor>
#include <QRect>
#include <vector>

class QPainter;

namespace tillora {

// The panels paint their vertical fades as 32 flat bands, like the original
// windows did, so the steps look the same on every platform.
inline constexpr int kFadeBandCount = 32;

struct FadeBand {
    QRect rect;
    QColor color;
};

// `count` bands over `area` fading from `top` to `bottom`.
std::vector<FadeBand> LinearFadeBands(const QRect& area, const QColor& top, const QColor& bottom,
                                      int count = kFadeBandCount);

// Fades from `light` to `back` over the top quarter, then back to `light`
// over the rest (the "normal" fade of the gradient panel and title bar).
std::vector<FadeBand> UpDownFadeBands(const QRect& area, const QColor& light, const QColor& back);

void PaintFadeBands(QPainter& painter, const std::vector<FadeBand>& bands);

}  // namespace tillora
