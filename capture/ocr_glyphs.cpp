#include "capture/ocr_glyphs.h"

#include <algorithm>
#include <vector>

#include "capture/ocr_ink.h"

namespace tillora {
namespace {

struct Piece {
    QRect box;
    std::vector<QPoint> pixels;
};

// Connected pieces of ink (eight neighbours), by their leftmost column.
std::vector<Piece> Pieces(const QImage& line) {
    const int width = line.width();
    const int height = line.height();
    std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
    std::vector<Piece> pieces;
    std::vector<QPoint> todo;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto at = static_cast<std::size_t>(y) * width + x;
            if (seen[at] || !IsInk(line.constScanLine(y)[x], kInk)) continue;
            Piece piece;
            seen[at] = true;
            todo.push_back({x, y});
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                piece.pixels.push_back(p);
                piece.box |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const auto next = static_cast<std::size_t>(ny) * width + nx;
                        if (seen[next] || !IsInk(line.constScanLine(ny)[nx], kInk)) continue;
                        seen[next] = true;
                        todo.push_back({nx, ny});
                    }
                }
            }
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// The columns two boxes share, against the narrower box.
bool MostlyOver(const QRect& a, const QRect& b) {
    const int shared = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
    return shared * 2 > std::min(a.width(), b.width());
}

// The line's pixels in `box`, ink not in `own` made white.
QImage OwnInk(const QImage& line, const QRect& box, const std::vector<const Piece*>& own) {
    QImage image = line.copy(box);
    std::vector<bool> mine(static_cast<std::size_t>(box.width()) * box.height(), false);
    for (const Piece* piece : own) {
        for (const QPoint& p : piece->pixels) {
            mine[static_cast<std::size_t>(p.y() - box.top()) * box.width() + p.x() - box.left()] =
                true;
        }
    }
    for (int y = 0; y < box.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < box.width(); ++x) {
            if (IsInk(row[x], kInk) && !mine[static_cast<std::size_t>(y) * box.width() + x]) {
                row[x] = 255;
            }
        }
    }
    return image;
}

Glyph Tight(const QImage& image, const QPoint& origin, int pieces) {
    const auto runs = InkColumnRuns(image, kInk);
    if (runs.empty()) return {};
    const int left = runs.front().first;
    const int right = runs.back().second;
    const auto [top, bottom] = InkRows(image, left, right, kInk);
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    return {box.translated(origin), image.copy(box), pieces};
}

}  // namespace

std::vector<Glyph> SplitIntoGlyphs(const QImage& line) {
    const QImage grey = line.convertToFormat(QImage::Format_Grayscale8);
    const std::vector<Piece> pieces = Pieces(grey);
    std::vector<std::vector<const Piece*>> groups;
    std::vector<QRect> boxes;
    for (const Piece& piece : pieces) {
        const auto over = std::find_if(boxes.begin(), boxes.end(), [&](const QRect& box) {
            return MostlyOver(box, piece.box);
        });
        if (over == boxes.end()) {
            groups.push_back({&piece});
            boxes.push_back(piece.box);
        } else {
            groups[static_cast<std::size_t>(over - boxes.begin())].push_back(&piece);
            *over |= piece.box;
        }
    }
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        glyphs.push_back(
            {boxes[i], OwnInk(grey, boxes[i], groups[i]), static_cast<int>(groups[i].size())});
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.Centre2() < b.Centre2(); });
    return glyphs;
}

std::pair<Glyph, Glyph> CutGlyph(const Glyph& glyph, int x) {
    const int at = x - glyph.box.left();
    const QImage left = glyph.image.copy(0, 0, at, glyph.image.height());
    const QImage right = glyph.image.copy(at, 0, glyph.image.width() - at, glyph.image.height());
    return {Tight(left, glyph.box.topLeft(), 1),
            Tight(right, glyph.box.topLeft() + QPoint(at, 0), 1)};
}

}  // namespace tillora
