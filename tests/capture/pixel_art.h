#pragma once

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tillora::test {

// A picture drawn pixel by pixel: '#' black, anything else white, each
// pixel `scale` wide and high, `margin` white pixels on the right, top and
// bottom, and on the left unless the picture starts at the edge (`cutLeft`).
inline QImage PixelArt(const std::vector<const char*>& rows, int scale, int margin,
                       bool cutLeft = false) {
    std::size_t width = 0;
    for (const char* row : rows) width = std::max(width, std::strlen(row));
    const int left = cutLeft ? 0 : margin;
    QImage image(static_cast<int>(width) * scale + left + margin,
                 static_cast<int>(rows.size()) * scale + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; rows[y][x] != '\0'; ++x) {
            if (rows[y][x] != '#') continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    image.setPixel(left + static_cast<int>(x) * scale + dx,
                                   margin + static_cast<int>(y) * scale + dy, qRgb(0, 0, 0));
                }
            }
        }
    }
    return image;
}

}  // namespace tillora::test
