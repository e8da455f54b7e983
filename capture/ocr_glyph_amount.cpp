#include "capture/ocr_glyph_amount.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <regex>
#include <vector>

#include "capture/ocr_amount_text.h"
#include "capture/ocr_glyph_shapes.h"
#include "capture/ocr_glyphs.h"
#include "capture/ocr_ink.h"

namespace tillora {
namespace {

// Below this many pixels a digit has too few to tell it by its shape.
constexpr int kMinDigitHeight = 7;
// The nearest other character must be this much farther (in hundredths)
// than the nearest template of the character read.
constexpr int kMinMarginPercent = 135;
// Farther than this (per cell, squared grey) from every template is no
// character drawn by any font of this machine.
constexpr int kMaxDistancePerCell = 90 * 90;
// Nearer than this to a digit, a glyph is clearly one.
constexpr int kClearDistancePerCell = 45 * 45;
constexpr int kShapeCells = kShapeWidth * kShapeHeight;

// What a glyph is nearest to among the digits and the yuan sign (which
// stand in amounts), and whether a letter is nearer than any digit.
struct Verdict {
    char character = '?';
    int distance = INT_MAX;
    bool sure = false;        // far nearer to `character` than to any other of them
    bool letterSure = false;  // far nearer to a letter than to any digit
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool Nearer(long long near, long long far) {
    return far * 100 >= near * kMinMarginPercent;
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

// "1,234.50" or "1234.50": digits, separators in threes, a point, two
// decimals.
bool WellFormed(const std::string& number) {
    static const std::regex form(R"(([0-9]{1,3}(,[0-9]{3})+|[0-9]+)\.[0-9]{2})");
    return std::regex_match(number, form);
}

// The rows of the digits, from the last glyph: the last decimal.
class DigitRows {
public:
    explicit DigitRows(const QRect& last)
        : top_(last.top()),
          bottom_(last.bottom()),
          height_(last.height()),
          tolerance_(std::max(1, last.height() / 8)) {}

    int Height() const { return height_; }

    bool Spans(const QRect& box) const {
        return std::abs(box.top() - top_) <= tolerance_ &&
               std::abs(box.bottom() - bottom_) <= tolerance_;
    }
    bool DigitSized(const QRect& box) const {
        return Spans(box) && box.width() * 100 <= height_ * 105;
    }
    // A point or comma: small, in the lower half, no wider than half a digit.
    bool Mark(const QRect& box) const {
        return box.height() * 10 <= height_ * 6 && box.top() >= top_ + height_ / 2 &&
               box.bottom() >= bottom_ - tolerance_ && box.width() * 2 <= height_;
    }
    bool Comma(const QRect& box) const { return box.bottom() > bottom_ + tolerance_; }
    // A colon ends a label: two small dots one above the other within the
    // digits' rows.
    bool Colon(const Glyph& glyph) const {
        const auto dots = InkRowRuns(glyph.image, 0, glyph.image.width() - 1, kInk);
        return dots.size() == 2 && glyph.box.width() * 2 <= height_ &&
               glyph.box.top() >= top_ - tolerance_ && glyph.box.bottom() <= bottom_ + tolerance_ &&
               std::all_of(dots.begin(), dots.end(), [&](const auto& dot) {
                   return (dot.second - dot.first + 1) * 10 <= height_ * 4;
               });
    }
    bool Taller(const QRect& box) const { return box.height() * 100 >= height_ * 112; }

private:
    int top_;
    int bottom_;
    int height_;
    int tolerance_;
};

// Two digits drawn so close that their ink touches (or, if `signFirst`,
// a yuan sign and a digit), cut where both halves are read surely; nothing
// when no cut gives that.
std::optional<std::pair<Glyph, Glyph>> CutTouchingDigits(const Glyph& glyph, const DigitRows& rows,
                                                         bool signFirst = false) {
    // Narrower than this, it may be one wide digit or a yuan sign, and
    // halves of one glyph can look like two digits ("8" as "11").
    if (!rows.Spans(glyph.box) || glyph.box.width() < rows.Height()) return std::nullopt;
    std::optional<std::pair<Glyph, Glyph>> best;
    long long bestDistance = LLONG_MAX;
    const int margin = std::max(2, rows.Height() / 4);
    // Touching glyphs meet in a thin joint: a cut through more ink than that
    // would split one glyph's stroke.
    const int joint = std::max(2, rows.Height() / 6);
    for (int x = glyph.box.left() + margin; x <= glyph.box.right() - margin; ++x) {
        const int column = x - glyph.box.left();
        int ink = 0;
        for (int y = 0; y < glyph.image.height(); ++y) {
            ink += IsInk(glyph.image.constScanLine(y)[column], kInk) ? 1 : 0;
        }
        if (ink > joint) continue;
        auto parts = CutGlyph(glyph, x);
        const auto whole = [&](const QRect& box) {
            return rows.DigitSized(box) && box.width() * 10 >= rows.Height() * 3;
        };
        if (!whole(parts.first.box) || !whole(parts.second.box)) continue;
        const Verdict left = Classify(parts.first);
        const Verdict right = Classify(parts.second);
        const bool leftFits = IsDigit(left.character) || (signFirst && left.character == 'Y');
        if (!left.sure || !right.sure || !leftFits || !IsDigit(right.character)) continue;
        const long long distance = static_cast<long long>(left.distance) + right.distance;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = std::move(parts);
        }
    }
    return best;
}

}  // namespace

std::string GlyphAmount(const QImage& text) {
    const std::string none = "0.00";
    if (text.isNull()) return none;
    std::vector<Glyph> glyphs = SplitIntoGlyphs(text);
    if (glyphs.empty() || glyphs.back().box.height() < kMinDigitHeight) return none;
    const DigitRows rows(glyphs.back().box);
    const int height = rows.Height();
    std::string number;
    int pitch2 = 0;  // twice the distance between centres of neighbouring digits
    std::optional<Glyph> right;
    bool rightIsDigit = false;
    int at = static_cast<int>(glyphs.size()) - 1;
    for (; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        const int gap = right ? right->box.left() - g.box.right() - 1 : 0;
        if (rows.Mark(g.box) && g.pieces == 1) {
            // A mark set apart is no separator of this number.
            if (!right || gap * 10 > height * 6) return none;
            number.insert(number.begin(), rows.Comma(g.box) ? ',' : '.');
            right = g;
            rightIsDigit = false;
            continue;
        }
        const bool sized = rows.DigitSized(g.box);
        const Verdict verdict = sized ? Classify(g) : Verdict{};
        // Apart from the number by more than a digit's pitch: a word gap.
        const bool apart = right && (rightIsDigit && pitch2 > 0
                                         ? (right->Centre2() - g.Centre2()) * 100 > pitch2 * 130
                                         : gap * 10 > height * 6);
        if (gap * 10 <= height * 6 && !(verdict.sure && IsDigit(verdict.character))) {
            if (auto parts = CutTouchingDigits(g, rows, true)) {
                glyphs[static_cast<std::size_t>(at)] = std::move(parts->first);
                glyphs.insert(glyphs.begin() + at + 1, std::move(parts->second));
                at += 2;
                continue;
            }
        }
        if (verdict.sure && IsDigit(verdict.character) && !apart) {
            // The decimals, always side by side, give the pitch.
            if (rightIsDigit && pitch2 == 0) pitch2 = right->Centre2() - g.Centre2();
            number.insert(number.begin(), verdict.character);
            right = g;
            rightIsDigit = true;
            continue;
        }
        // The number ends here. What stands before it must be a label: a
        // character taller than the digits set apart by an empty column
        // or more (ink run together may hide a digit), a colon, a yuan
        // sign, or a letter set apart.
        const bool label = (rows.Taller(g.box) && gap * 10 >= std::max(10, height)) ||
                           rows.Colon(g) || (sized && verdict.sure && verdict.character == 'Y') ||
                           (verdict.letterSure && apart);
        if (!label) return none;
        break;
    }
    // Nothing before it may be another number in digits of the same size:
    // two digits, or one that is clearly a digit. (A piece of a Chinese
    // character may look a little like a 1.)
    int digits = 0;
    for (--at; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        if (!rows.DigitSized(g.box)) {
            if (CutTouchingDigits(g, rows)) return none;
            continue;
        }
        const Verdict verdict = Classify(g);
        if (!verdict.sure || !IsDigit(verdict.character) || verdict.letterSure) continue;
        if (++digits >= 2 || verdict.distance <= kClearDistancePerCell * kShapeCells) return none;
    }
    if (!WellFormed(number)) return none;
    return OcrTextToAmount(number);
}

}  // namespace tillora
