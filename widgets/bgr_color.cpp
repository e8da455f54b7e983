/*
 * Converts colours between packed integers and QColor, and shades or blends them channel by
 * channel in integer percentages.
 */
#include "widgets/bgr_color.h"

#include <algorithm>

namespace tillora {

QColor BgrColor(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Alpha is dropped, so a round trip gives an opaque colour.
int ColorToBgr(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor DarkerBy(const QColor& color, int percent) {
    // Out-of-range percentages are clamped; 10 turns a channel of 200 into 180.
    const int keep = 100 - std::clamp(percent, 0, 100);
    return QColor(color.red() * keep / 100, color.green() * keep / 100, color.blue() * keep / 100,
                  color.alpha());
}

QColor MixColor(const QColor& color, const QColor& toward, int percent) {
    const int p = std::clamp(percent, 0, 100);
    auto mix = [p](int a, int b) { return a + (b - a) * p / 100; };
    return QColor(mix(color.red(), toward.red()), mix(color.green(), toward.green()),
                  mix(color.blue(), toward.blue()), mix(color.alpha(), toward.alpha()));
}

}  // namespace tillora
