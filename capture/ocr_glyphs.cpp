#include "capture/ocr_glyphs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "capture/ocr_ink.h"

namespace tillora {
namespace {

struct Piece {
    QRect box;
    std::vector<QPoint> pixels;
};

// The line's ink joined side by side (four neighbours) to `seed`, or
// nothing when it holds more than `most` pixels.
std::vector<QPoint> SideJoinedPart(const QImage& line, QPoint seed, std::size_t most) {
    std::vector<QPoint> part = {seed};
    for (std::size_t i = 0; i < part.size(); ++i) {
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = part[i] + step;
            if (q.x() < 0 || q.y() < 0 || q.x() >= line.width() || q.y() >= line.height() ||
                !IsInk(line.constScanLine(q.y())[q.x()], kInk) ||
                std::find(part.begin(), part.end(), q) != part.end()) {
                continue;
            }
            if (part.size() == most) return {};
            part.push_back(q);
        }
    }
    return part;
}

// Whether `part` of `piece` is a decimal point drawn without smoothing so
// close to a digit that their pixels touch only at a corner: small, no
// taller than wide, on the baseline wholly beside the rest's columns, that
// rest at least three times as tall and its own ink on the baseline near.
// The tail of a comma hangs below its head; the foot of an A stands a
// letter's width from the other foot.
bool CornerDot(const Piece& piece, const std::vector<QPoint>& part) {
    QRect dot;
    for (const QPoint& p : part) dot |= QRect(p, QSize(1, 1));
    if (dot.width() > std::max(2, piece.box.height() * 3 / 10) || dot.height() > dot.width() ||
        dot.width() > 2 * dot.height() || dot.bottom() != piece.box.bottom()) {
        return false;
    }
    QRect rest;
    std::size_t inColumns = 0;
    int nearest = piece.box.width();
    for (const QPoint& p : piece.pixels) {
        if (p.x() >= dot.left() && p.x() <= dot.right()) {
            ++inColumns;
            continue;
        }
        rest |= QRect(p, QSize(1, 1));
        if (p.y() == dot.bottom()) {
            nearest = std::min(nearest, std::max(dot.left() - p.x(), p.x() - dot.right()) - 1);
        }
    }
    return inColumns == part.size() && rest.height() >= 3 * dot.height() &&
           (dot.right() < rest.left() || dot.left() > rest.right()) && nearest <= dot.width();
}

// The piece, a corner dot taken off as a piece of its own. Wholly beside
// the rest on the baseline, such a dot holds the baseline's leftmost or
// rightmost pixel.
std::vector<Piece> DetachCornerDot(const QImage& line, Piece piece) {
    const int bottom = piece.box.bottom();
    const int most = std::max(2, piece.box.height() * 3 / 10);
    std::optional<QPoint> leftmost;
    std::optional<QPoint> rightmost;
    for (const QPoint& p : piece.pixels) {
        if (p.y() != bottom) continue;
        if (!leftmost || p.x() < leftmost->x()) leftmost = p;
        if (!rightmost || p.x() > rightmost->x()) rightmost = p;
    }
    for (const auto& seed : {leftmost, rightmost}) {
        if (!seed) continue;
        const std::vector<QPoint> part =
            SideJoinedPart(line, *seed, static_cast<std::size_t>(most) * most);
        if (part.empty() || !CornerDot(piece, part)) continue;
        QRect dotBox;
        for (const QPoint& p : part) dotBox |= QRect(p, QSize(1, 1));
        Piece dot{dotBox, part};
        Piece rest;
        for (const QPoint& p : piece.pixels) {
            if (p.x() >= dotBox.left() && p.x() <= dotBox.right()) continue;
            rest.pixels.push_back(p);
            rest.box |= QRect(p, QSize(1, 1));
        }
        return {std::move(dot), std::move(rest)};
    }
    return {std::move(piece)};
}

// Connected pieces of ink (eight neighbours, a corner dot apart), by their
// leftmost column.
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
            for (Piece& part : DetachCornerDot(line, std::move(piece))) {
                pieces.push_back(std::move(part));
            }
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.box.left() < b.box.left(); });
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

// A speck of smoothing high on the line, left apart from the glyph whose
// columns it touches (the flag of a serif 1), is part of that glyph: no
// point, comma or minus stands that high.
void AttachSpecks(std::vector<std::vector<const Piece*>>& groups, std::vector<QRect>& boxes,
                  int lineHeight) {
    const int speck = std::max(2, lineHeight / 12);
    for (std::size_t i = 0; i < groups.size();) {
        const QRect& box = boxes[i];
        const bool isSpeck = groups[i].size() == 1 && box.width() <= speck &&
                             box.height() <= speck && box.bottom() * 3 < lineHeight;
        const auto touched = std::find_if(boxes.begin(), boxes.end(), [&](const QRect& other) {
            return &other != &box && other.height() > 2 * speck &&
                   other.left() <= box.right() + 2 && box.left() <= other.right() + 2;
        });
        if (!isSpeck || touched == boxes.end()) {
            ++i;
            continue;
        }
        const auto into = static_cast<std::size_t>(touched - boxes.begin());
        groups[into].push_back(groups[i].front());
        boxes[into] |= box;
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
    }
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
    AttachSpecks(groups, boxes, grey.height());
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
