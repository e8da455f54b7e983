/*
 * Builds vertical fades as lists of flat coloured rectangles and fills them in list order. The
 * two-part fade is made by joining two linear ones, so both share the same edge and colour
 * arithmetic.
 */
#include "widgets/fade_bands.h"

#include <QPainter>

#include "widgets/bgr_color.h"

namespace tillora {

std::vector<FadeBand> LinearFadeBands(const QRect& area, const QColor& top, const QColor& bottom,
                                      int count) {
    std::vector<FadeBand> bands;
    if (area.height() <= 0 || count <= 0) return bands;
    bands.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Integer band edges so the bands tile the area without gaps.
        const int y0 = area.top() + area.height() * i / count;
        const int y1 = area.top() + area.height() * (i + 1) / count;
        // With fewer pixel rows than bands some edges coincide; those empty bands are skipped, so
        // the list can be shorter than count.
        if (y1 <= y0) continue;
        // Dividing by count - 1 lets the last band reach bottom exactly; a single band would
        // divide by zero and keeps top.
        const int percent = count == 1 ? 0 : i * 100 / (count - 1);
        bands.push_back(
            {QRect(area.left(), y0, area.width(), y1 - y0), MixColor(top, bottom, percent)});
    }
    return bands;
}

std::vector<FadeBand> UpDownFadeBands(const QRect& area, const QColor& light, const QColor& back) {
    // Height 42 gives 10 rows in 8 bands, then 32 rows in 24.
    const int quarter = area.height() / 4;
    const int upperCount = kFadeBandCount / 4;
    std::vector<FadeBand> bands = LinearFadeBands(
        QRect(area.left(), area.top(), area.width(), quarter), light, back, upperCount);
    const std::vector<FadeBand> lower = LinearFadeBands(
        QRect(area.left(), area.top() + quarter, area.width(), area.height() - quarter), back,
        light, kFadeBandCount - upperCount);
    bands.insert(bands.end(), lower.begin(), lower.end());
    return bands;
}

void PaintFadeBands(QPainter& painter, const std::vector<FadeBand>& bands) {
    for (const FadeBand& band : bands) painter.fillRect(band.rect, band.color);
}

}  // namespace tillora
