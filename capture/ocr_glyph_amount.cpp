#include "capture/ocr_glyph_amount.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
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
// Below this many, a hard-edged face may draw a point as no pixel at all,
// and "4.26" as "4 26", spaced as evenly as any number.
constexpr int kMinWholeDigitHeight = 9;
// Digits of another number on the line as small as this still tell that
// it is there.
constexpr int kMinOtherDigitHeight = 5;
// The nearest other character must be this much farther (in hundredths)
// than the nearest template of the character read.
constexpr int kMinMarginPercent = 135;
// Farther than this (per cell, squared grey) from every template is no
// character drawn by any font of this machine.
constexpr int kMaxDistancePerCell = 90 * 90;
// Farther than this from its template, a digit is only loosely alike.
constexpr int kCloseDistancePerCell = 38 * 38;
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

// A small comma may lose its tail and pass for a point: in "2.133.05"
// every mark before the last is a thousands separator.
std::string ThousandsSeparated(std::string number) {
    const auto last = number.find_last_of(".,");
    if (last == std::string::npos) return number;
    std::replace(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(last), '.', ',');
    return number;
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
    // A minus sign in columns [from, to], or at the left of glyphs run
    // together: a sign the engine drops, and -12.50 is no amount to charge.
    bool Minus(const QImage& line, int from, int to) const {
        return MinusSign(line, from, to, top_, bottom_);
    }
    bool StartsWithMinus(const Glyph& glyph) const {
        for (int x = glyph.box.left() + 1; x <= glyph.box.right(); ++x) {
            const auto [before, rest] = CutGlyph(glyph, x);
            if (rest.box.isEmpty()) break;
            if (!before.box.isEmpty() &&
                MinusSign(before.image, 0, before.image.width() - 1, top_ - before.box.top(),
                          bottom_ - before.box.top())) {
                return true;
            }
        }
        return false;
    }

    bool Spans(const QRect& box) const {
        return std::abs(box.top() - top_) <= tolerance_ &&
               std::abs(box.bottom() - bottom_) <= tolerance_;
    }
    // Spanning the digits' rows, or reaching below them as a comma does.
    bool SpansWithTail(const QRect& box) const {
        return std::abs(box.top() - top_) <= tolerance_ && box.bottom() >= bottom_ - tolerance_ &&
               box.bottom() * 2 <= bottom_ * 2 + height_;
    }
    // Standing on the digits' line, no taller than they are: a capital or
    // a small letter.
    bool OnLine(const QRect& box) const {
        return std::abs(box.bottom() - bottom_) <= tolerance_ && box.top() >= top_ - tolerance_;
    }
    bool DigitSized(const QRect& box) const {
        return Spans(box) && box.width() * 100 <= height_ * 105;
    }
    // A digit of a number in another size: a third as tall as these or up
    // to eight times, and narrower than tall, as digits are (a Chinese
    // character is square). Even too small to read, it is another number.
    bool OtherDigitSized(const QRect& box) const {
        return box.height() * 3 >= height_ && box.height() >= kMinOtherDigitHeight &&
               box.height() <= height_ * 8 && box.width() * 100 <= box.height() * 85;
    }
    // Where a yuan sign may stand: on the digits' line, as tall as they are
    // or a little shorter (many faces draw it to the capitals' height).
    bool SignSized(const QRect& box) const {
        return std::abs(box.bottom() - bottom_) <= tolerance_ && box.top() >= top_ - tolerance_ &&
               box.top() <= top_ + height_ / 4 && box.width() * 100 <= height_ * 105;
    }
    // A point or comma: small, in the lower half, no wider than half a digit.
    bool Mark(const QRect& box) const {
        return box.height() * 10 <= height_ * 6 && box.top() >= top_ + height_ / 2 &&
               box.bottom() >= bottom_ - tolerance_ && box.width() * 2 <= height_;
    }
    // A point or comma however the font draws it: small and narrow, low on
    // the line or reaching below it.
    bool Separator(const QRect& box) const {
        return box.height() * 10 <= height_ * 6 && box.width() * 2 <= height_ &&
               box.top() >= top_ + height_ / 3 && box.bottom() >= bottom_ - tolerance_;
    }
    bool Comma(const QRect& box) const { return box.bottom() > bottom_ + tolerance_; }
    // A colon ends a label: two small dots one above the other within the
    // digits' rows, or reaching a little above them (a Chinese font's
    // full-width colon sits in the middle of its square).
    bool Colon(const Glyph& glyph) const {
        const auto dots = InkRowRuns(glyph.image, 0, glyph.image.width() - 1, kInk);
        return dots.size() == 2 && glyph.box.width() * 2 <= height_ &&
               glyph.box.top() >= top_ - std::max(tolerance_, height_ / 3) &&
               glyph.box.bottom() <= bottom_ + tolerance_ &&
               std::all_of(dots.begin(), dots.end(), [&](const auto& dot) {
                   return (dot.second - dot.first + 1) * 10 <= height_ * 4;
               });
    }
    // A character of a label: rising above the digits, and clearly taller
    // than them, or taller and reaching below their line or as wide as one
    // (a Chinese character, no wider). A digit drawn a little taller on
    // their line ("3" of a small bitmap face) is neither, nor digits run
    // together with a comma below them ("86," of a small face): no higher
    // than the digits; nor a little taller digits run together ("45" of a
    // small bitmap face): wider than a character.
    bool LabelSized(const QRect& box) const {
        return box.top() < top_ &&
               (box.height() * 100 >= height_ * 125 ||
                (box.height() * 100 >= height_ * 112 &&
                 ((box.width() * 10 >= height_ * 9 && box.width() * 10 <= box.height() * 12) ||
                  box.bottom() >= bottom_ + std::max(1, height_ / 10))));
    }

private:
    int top_;
    int bottom_;
    int height_;
    int tolerance_;
};

// The ink pixels of a glyph in column `x` of the line.
int InkInColumn(const Glyph& glyph, int x) {
    const int column = x - glyph.box.left();
    int ink = 0;
    for (int y = 0; y < glyph.image.height(); ++y) {
        ink += IsInk(glyph.image.constScanLine(y)[column], kInk) ? 1 : 0;
    }
    return ink;
}

// Glyphs drawn so close that their ink touches: the last of them cut off
// where both parts make sense. The last part is a digit read surely, or a
// point or comma; the first a digit read surely (or, if `signFirst`, a yuan
// sign), or, before a digit, a point or comma or ink wide enough to hold
// more glyphs, to be cut again. Nothing when no cut does that.
std::optional<std::pair<Glyph, Glyph>> PeelLastGlyph(const Glyph& glyph, const DigitRows& rows,
                                                     bool signFirst = false) {
    const int height = rows.Height();
    if (!rows.SpansWithTail(glyph.box) || glyph.box.width() * 10 < height * 8) {
        return std::nullopt;
    }
    // Narrower than this, it may be one wide digit, and halves of one glyph
    // can look like two digits ("8" as "11").
    const bool twoDigitsWide = glyph.box.width() >= height;
    // Touching glyphs meet in a thin joint: a cut through more ink than that
    // would split one glyph's stroke.
    const int joint = std::max(2, height / 3);
    const auto whole = [&](const QRect& box) {
        return rows.DigitSized(box) && box.width() * 10 >= height * 3;
    };
    std::optional<std::pair<Glyph, Glyph>> best;
    long long bestScore = LLONG_MAX;
    for (int x = glyph.box.left() + std::max(2, height * 3 / 10); x <= glyph.box.right(); ++x) {
        const int ink = InkInColumn(glyph, x);
        if (ink > joint) continue;
        auto parts = CutGlyph(glyph, x);
        if (parts.first.box.isEmpty() || parts.second.box.isEmpty()) continue;
        long long score = 0;
        bool lastIsDigit = false;
        if (rows.Mark(parts.second.box)) {
            score = 0;
        } else if (whole(parts.second.box)) {
            const Verdict last = Classify(parts.second);
            if (!last.sure || !IsDigit(last.character)) continue;
            score = last.distance;
            lastIsDigit = true;
        } else {
            continue;
        }
        if (lastIsDigit && rows.Mark(parts.first.box)) {
            // A point touching the digit after it.
        } else if (!twoDigitsWide && lastIsDigit) {
            continue;
        } else if (whole(parts.first.box) ||
                   (signFirst && lastIsDigit && rows.SignSized(parts.first.box))) {
            const Verdict first = Classify(parts.first);
            const bool fits = (IsDigit(first.character) && whole(parts.first.box)) ||
                              (signFirst && first.character == 'Y');
            if (!first.sure || !fits) continue;
            score += first.distance;
        } else if (lastIsDigit && rows.Spans(parts.first.box) &&
                   parts.first.box.width() * 10 >= height * 8) {
            score += INT_MAX;  // a cut into two whole glyphs is likelier
        } else {
            continue;
        }
        if (score < bestScore) {
            bestScore = score;
            best = std::move(parts);
        }
    }
    return best;
}

// A glyph taller than the digits whose ink, cut where it is thin, ends in
// a digit one digit's pitch before the number's first (`first2`, twice its
// centre; `pitch2`, twice the pitch): "¥1" of small bold text run together;
// or, standing as close to the number as its digits stand to each other
// (`gap`, the empty columns after it), a label run into a digit, cut where
// that digit would begin. Not a label alone. Without a pitch to go by it may
// be.
bool EndsInDigit(const Glyph& glyph, const DigitRows& rows, int first2, int pitch2, int gap) {
    if (pitch2 <= 0) return true;
    const int joint = std::max(2, rows.Height() / 3);
    // Where such a digit would begin: in bold text set as tight as its
    // digits, it may meet the label in more than a thin joint.
    const bool tight = gap * 10 <= rows.Height() * 2;
    const int hidden2 = first2 - pitch2;
    const auto mayBegin = [&](int x) {
        return tight && x * 4 >= hidden2 * 2 - pitch2 - 4 && x * 8 <= hidden2 * 4 - pitch2;
    };
    for (int x = glyph.box.left() + 1; x <= glyph.box.right(); ++x) {
        const int ink = InkInColumn(glyph, x);
        if (ink > joint && !mayBegin(x)) continue;
        const auto [before, last] = CutGlyph(glyph, x);
        if (last.box.isEmpty() || before.box.isEmpty() || !rows.DigitSized(last.box)) continue;
        // Set apart, only a yuan sign is run into a digit so: on the
        // digits' line, where the part of a Chinese character reaches
        // above it.
        if (!tight && (!rows.SignSized(before.box) || Classify(before).character != 'Y')) {
            continue;
        }
        // The ink of a serifed or flagged 1 sits left in its cell.
        const int apart2 = first2 - last.Centre2();
        if (apart2 * 100 < pitch2 * 90 || apart2 * 100 > pitch2 * 130) continue;
        const Verdict verdict = Classify(last);
        if (verdict.sure && IsDigit(verdict.character)) return true;
    }
    return false;
}

// A glyph taller than the digits that begins with a digit clearly read,
// cut off where the ink is thin: a count run into the Chinese unit after it
// ("7个" set tight), no label.
bool StartsWithDigit(const Glyph& glyph, const DigitRows& rows) {
    // In small text the "讠" of "计" may stand where such a digit would,
    // apart from the rest; a digit run in is one piece with it.
    if (!rows.LabelSized(glyph.box) ||
        (glyph.pieces != 1 && rows.Height() < kMinWholeDigitHeight)) {
        return false;
    }
    const int joint = std::max(2, rows.Height() / 3);
    for (int x = glyph.box.left() + std::max(2, rows.Height() * 3 / 10); x < glyph.box.right();
         ++x) {
        const int ink = InkInColumn(glyph, x);
        if (ink > joint) continue;
        const auto [first, rest] = CutGlyph(glyph, x);
        if (first.box.isEmpty() || !rows.DigitSized(first.box) || !rows.LabelSized(rest.box)) {
            continue;
        }
        const Verdict verdict = Classify(first);
        if (verdict.sure && IsDigit(verdict.character) && !verdict.letterSure &&
            verdict.distance <= kClearDistancePerCell * kShapeCells) {
            return true;
        }
    }
    return false;
}

// A glyph (at `at`) taller than the digits that is clearly a digit itself:
// the end of another number in a larger font ("669.52" before "77.22"), no
// label. Part of a Chinese character may look like one ("十" of "计"): its
// other part reaches into its columns, from its rows, as wide as tall.
bool LargerDigit(const std::vector<Glyph>& glyphs, int at, const DigitRows& rows) {
    const Glyph& glyph = glyphs[static_cast<std::size_t>(at)];
    if (!rows.OtherDigitSized(glyph.box)) return false;
    if (at > 0) {
        const QRect& before = glyphs[static_cast<std::size_t>(at) - 1].box;
        if (before.right() >= glyph.box.left() && before.width() >= before.height() &&
            std::abs(before.top() - glyph.box.top()) <= 1 &&
            std::abs(before.bottom() - glyph.box.bottom()) <= 1) {
            return false;
        }
    }
    const Verdict verdict = Classify(glyph);
    return verdict.sure && IsDigit(verdict.character) && !verdict.letterSure &&
           verdict.distance <= kClearDistancePerCell * kShapeCells;
}

// The Chinese character that ends the label (at `label`): the index of its
// first part and its box. Its parts (the "亻" and "牛" of "件"), each taller
// than the digits, taken together are about as wide as tall; the "十" of
// "计" alone is narrower. Index -1 when the label ends otherwise.
std::pair<int, QRect> ChineseUnit(const std::vector<Glyph>& glyphs, int label,
                                  const DigitRows& rows) {
    QRect character;
    for (int at = label; at >= std::max(0, label - 2); --at) {
        const QRect& part = glyphs[static_cast<std::size_t>(at)].box;
        if (!rows.LabelSized(part)) break;
        character |= part;
        if (rows.LabelSized(character) && character.width() * 10 >= character.height() * 8 &&
            character.width() * 10 <= character.height() * 12) {
            return {at, character};
        }
    }
    return {-1, character};
}

// Another number among the glyphs before the label (at `label`), in the
// number's size: two digits, one that is clearly a digit, or a digit beside
// a 0 that may be an O; or, in any size near it, a point followed by two
// glyphs of a digit's size (the decimals of a price or quantity in a
// smaller font). A piece of a Chinese character may look a little like a 1.
bool NumberBefore(const std::vector<Glyph>& glyphs, int label, const DigitRows& rows) {
    const auto box = [&](int at) -> const QRect& {
        return glyphs[static_cast<std::size_t>(at)].box;
    };
    // A point with two digits of one size after it, on the point's line.
    const auto decimals = [&](int at) {
        const QRect& point = box(at);
        const QRect& tenths = box(at + 1);
        const QRect& hundredths = box(at + 2);
        const int height = tenths.height();
        const int tolerance = std::max(1, height / 8);
        return (rows.DigitSized(tenths) || rows.OtherDigitSized(tenths)) &&
               std::abs(hundredths.height() - height) <= tolerance &&
               std::abs(hundredths.bottom() - tenths.bottom()) <= tolerance &&
               std::abs(point.bottom() - tenths.bottom()) <= tolerance &&
               point.height() * 10 <= height * 3 && point.width() * 10 <= height * 4;
    };
    // A 0 or 1 between a sure letter and a sure letter or the label's
    // colon, no word gap apart, is the O or l of a word ("TOTAL", "Total:"
    // in a face whose letters and digits are alike).
    const auto inWord = [&](int at) {
        const auto close = [&](int left) {
            return box(left + 1).left() - box(left).right() - 1 <= rows.Height() * 6 / 10;
        };
        const auto letter = [&](int neighbour) {
            const Glyph& g = glyphs[static_cast<std::size_t>(neighbour)];
            return rows.OnLine(g.box) && Classify(g).letterSure;
        };
        return at > 0 && close(at - 1) && letter(at - 1) && close(at) &&
               (letter(at + 1) ||
                (at + 1 == label && rows.Colon(glyphs[static_cast<std::size_t>(label)])));
    };
    if (label >= 0 &&
        (StartsWithDigit(glyphs[static_cast<std::size_t>(label)], rows) ||
         (label > 0 && StartsWithDigit(glyphs[static_cast<std::size_t>(label) - 1], rows)))) {
        return true;
    }
    int digits = 0;
    bool digitAfter = false;      // the glyph just after this one is a digit
    bool digitLikeAfter = false;  // it is a digit or a 0 that may be an O
    const int last = label - 1;
    const std::pair<int, QRect> unit = ChineseUnit(glyphs, label, rows);
    // A count set against that character ("7个", "3件"): a digit, even one
    // a letter could be or one not read surely, does not touch a Chinese
    // label. (The "讠" of "计" may pass for a digit, but its "十" alone is
    // no unit; a whole small character is wider than a digit.)
    const auto countBeforeUnit = [&](int at, const Verdict& verdict) {
        const int gap = unit.second.left() - box(at).right() - 1;
        return unit.first >= 0 && at == unit.first - 1 && gap >= 0 &&
               gap <= rows.Height() * 6 / 10 &&
               ((verdict.sure && IsDigit(verdict.character)) ||
                (!verdict.letterSure && box(at).width() * 100 <= rows.Height() * 85));
    };
    for (int at = last; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        // The label itself may be a last decimal drawn larger.
        if (at + 2 <= label && decimals(at)) {
            return true;
        }
        const bool besideNext =
            at < last && glyphs[static_cast<std::size_t>(at) + 1].box.left() - g.box.right() - 1 <=
                             rows.Height() * 6 / 10;
        bool digit = false;
        bool digitLike = false;
        if (rows.DigitSized(g.box)) {
            const Verdict verdict = Classify(g);
            const bool letter =
                (verdict.character == '0' || verdict.character == '1') && inWord(at);
            digit = verdict.sure && IsDigit(verdict.character) && !verdict.letterSure && !letter;
            digitLike = digit || (verdict.sure && verdict.character == '0' && !letter);
            if (digit &&
                (++digits >= 2 || verdict.distance <= kClearDistancePerCell * kShapeCells)) {
                return true;
            }
            if (countBeforeUnit(at, verdict)) return true;
        } else if (const auto parts = PeelLastGlyph(g, rows)) {
            // Letters run together ("OT" of a bold "TOTAL", "tal" of "Total")
            // cut as well: the last part is a letter, the first no digit.
            const Verdict first = Classify(parts->first);
            const bool firstDigit = first.sure && IsDigit(first.character) && !first.letterSure;
            if (firstDigit || !Classify(parts->second).letterSure) return true;
        }
        if (besideNext && digitLike && digitLikeAfter && (digit || digitAfter)) return true;
        digitAfter = digit;
        digitLikeAfter = digitLike;
    }
    return false;
}

// Whether `distance2` (twice a distance between centres) is `count`
// digits' pitches (`pitch2`, twice the pitch), as a monospace face sets
// its characters; to a pixel or an eighth.
bool Pitches(int distance2, int pitch2, int count) {
    if (pitch2 <= 0) return false;
    const int expected2 = pitch2 * count;
    return std::abs(distance2 - expected2) <= std::max(2, expected2 / 8);
}

// Where a minus before the number would be: from the left of the glyph
// that ends the label (at `label`), which may be the minus itself; from the
// line's start when nothing stands before the number.
int LabelLeft(const std::vector<Glyph>& glyphs, int label) {
    return label >= 0 ? glyphs[static_cast<std::size_t>(label)].box.left() : 0;
}

// A minus bold and set tight run into the number's first glyph ("-9" of
// 12 px), which is then no digit closely like its templates.
bool MinusRunIn(const Glyph& first, const DigitRows& rows) {
    const Verdict verdict = Classify(first);
    const bool closeDigit = rows.DigitSized(first.box) && verdict.sure &&
                            IsDigit(verdict.character) &&
                            verdict.distance <= kCloseDistancePerCell * kShapeCells;
    return !closeDigit && rows.StartsWithMinus(first);
}

// A bracket or bar taller than the digits: narrow, where a Chinese
// character is square. "(7955.97" is a negative amount, no label.
bool Bracket(const QRect& box) {
    return box.width() * 10 <= box.height() * 4;
}

// A minus sign just before the yuan sign that ends the label (at `label`):
// "-¥5.36" is no amount to charge either.
bool MinusBeforeSign(const QImage& line, const std::vector<Glyph>& glyphs, int label,
                     const DigitRows& rows) {
    if (label < 1) return false;
    const Verdict verdict = Classify(glyphs[static_cast<std::size_t>(label)]);
    if (!verdict.sure || verdict.character != 'Y') return false;
    const QRect& before = glyphs[static_cast<std::size_t>(label) - 1].box;
    return rows.Minus(line, before.left(), before.right());
}

// The glyphs drawn again on white, on their rows, a third of a digit's
// height apart.
QImage Spaced(const std::vector<Glyph>& glyphs, const QRect& last) {
    const int spacing = std::max(2, last.height() / 3);
    int width = 0;
    int bottom = last.bottom();
    for (const Glyph& g : glyphs) {
        width += g.box.width() + spacing;
        bottom = std::max(bottom, g.box.bottom());
    }
    QImage spaced(width - spacing, bottom - last.top() + 1, QImage::Format_Grayscale8);
    spaced.fill(255);
    int x = 0;
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.image.height(); ++y) {
            const int row = g.box.top() - last.top() + y;
            if (row < 0 || row >= spaced.height()) continue;
            std::copy_n(g.image.constScanLine(y), g.image.width(), spaced.scanLine(row) + x);
        }
        x += g.box.width() + spacing;
    }
    return spaced;
}

}  // namespace

GlyphReading ReadGlyphs(const QImage& text) {
    const GlyphReading none;
    if (text.isNull()) return none;
    std::vector<Glyph> glyphs = SplitIntoGlyphs(text);
    if (glyphs.empty() || glyphs.back().box.height() < kMinDigitHeight) return none;
    const DigitRows rows(glyphs.back().box);
    const int height = rows.Height();
    std::string number;
    std::vector<Glyph> shown;  // the number's glyphs, right to left
    std::vector<bool> loose;   // per character of `number`
    int pitch2 = 0;            // twice the distance between centres of neighbouring digits
    std::optional<Glyph> right;
    bool rightIsDigit = false;
    int digit2 = 0;           // twice the centre of the leftmost digit read so far
    bool markInCell = false;  // the mark just read stands in a cell of its own
    int at = static_cast<int>(glyphs.size()) - 1;
    for (; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        const int gap = right ? right->box.left() - g.box.right() - 1 : 0;
        if (rows.Mark(g.box) && g.pieces == 1) {
            // A mark set apart is no separator of this number, unless it
            // sits one digit's pitch from the digit after it: a monospace
            // face gives a point a whole cell.
            markInCell = gap * 10 > height * 6;
            if (!right ||
                (markInCell && !(rightIsDigit && Pitches(digit2 - g.Centre2(), pitch2, 1)))) {
                return none;
            }
            number.insert(number.begin(), rows.Comma(g.box) ? ',' : '.');
            loose.insert(loose.begin(), false);
            shown.push_back(g);
            right = g;
            rightIsDigit = false;
            continue;
        }
        const bool sized = rows.DigitSized(g.box);
        const bool signSized = !sized && rows.SignSized(g.box);
        const Verdict verdict = sized || signSized ? Classify(g) : Verdict{};
        // Apart from the number by more than a digit's pitch: a word gap.
        const bool apart =
            right && (rightIsDigit && pitch2 > 0
                          ? (right->Centre2() - g.Centre2()) * 100 > pitch2 * 130
                          : gap * 10 > height * 6 &&
                                !(markInCell && Pitches(digit2 - g.Centre2(), pitch2, 2)));
        // A letter is not cut into digits ("B" as "13"), but a point run
        // into the digit after it may look like one.
        if (gap * 10 <= height * 6 && !(verdict.sure && IsDigit(verdict.character))) {
            auto parts = PeelLastGlyph(g, rows, true);
            if (parts && (!verdict.letterSure || rows.Mark(parts->first.box))) {
                glyphs[static_cast<std::size_t>(at)] = std::move(parts->first);
                glyphs.insert(glyphs.begin() + at + 1, std::move(parts->second));
                at += 2;
                continue;
            }
        }
        if (sized && verdict.sure && IsDigit(verdict.character) && !apart) {
            // The decimals, always side by side, give the pitch.
            if (rightIsDigit && pitch2 == 0) pitch2 = right->Centre2() - g.Centre2();
            number.insert(number.begin(), verdict.character);
            loose.insert(loose.begin(), verdict.distance > kCloseDistancePerCell * kShapeCells);
            shown.push_back(g);
            right = g;
            rightIsDigit = true;
            digit2 = g.Centre2();
            continue;
        }
        // The number ends here. What stands before it must be a label: a
        // character taller than the digits set apart by an empty column
        // or more (ink run together may hide a digit), a colon, a yuan
        // sign, or a letter set apart.
        const bool label =
            (rows.LabelSized(g.box) && !Bracket(g.box) && gap * 10 >= std::max(10, height) &&
             !(right && EndsInDigit(g, rows, right->Centre2(), pitch2, gap)) &&
             !LargerDigit(glyphs, at, rows)) ||
            rows.Colon(g) || (verdict.sure && verdict.character == 'Y') ||
            (verdict.letterSure && apart);
        if (!label) return none;
        break;
    }
    if (shown.empty()) return none;  // the line ends in a label: "12.50Y"
    const int numberLeft = shown.back().box.left();
    number = ThousandsSeparated(number);
    if (rows.Minus(text, LabelLeft(glyphs, at), numberLeft - 1) || MinusRunIn(shown.back(), rows) ||
        MinusBeforeSign(text, glyphs, at, rows) || NumberBefore(glyphs, at, rows) ||
        !WellFormed(number)) {
        return none;
    }
    // The amount is the number without its thousands separators.
    for (std::size_t i = number.size(); i-- > 0;) {
        if (number[i] == ',') loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::string amount = OcrTextToAmount(number);
    if (amount == "0.00" || amount.size() != loose.size()) return none;
    return {amount, Spaced({shown.rbegin(), shown.rend()}, glyphs.back().box), loose};
}

namespace {

// What ends the digits of a line on the left: nothing, or surely a label
// (a character taller than the digits, a colon, a letter).
// `centres2`: twice the centres of the digits after it, right to left.
bool EndsLabel(const std::vector<Glyph>& glyphs, int at, const DigitRows& rows,
               const std::vector<int>& centres2) {
    if (at < 0) return true;
    const Glyph& g = glyphs[static_cast<std::size_t>(at)];
    const int pitch2 = centres2.size() >= 2 ? centres2[0] - centres2[1] : 0;
    const int gap = glyphs[static_cast<std::size_t>(at) + 1].box.left() - g.box.right() - 1;
    return (rows.LabelSized(g.box) && !Bracket(g.box) &&
            !EndsInDigit(g, rows, centres2.empty() ? 0 : centres2.back(), pitch2, gap) &&
            !LargerDigit(glyphs, at, rows)) ||
           rows.Colon(g) || Classify(g).letterSure;
}

// Twice the distances between neighbouring digits' centres: a point the
// font or the engine lost, or a space, leaves one markedly wider than the
// rest.
bool EvenlySpaced(const std::vector<int>& centres2, int height) {
    int widest = 0;
    int narrowest = INT_MAX;
    for (std::size_t i = 1; i < centres2.size(); ++i) {
        const int pitch2 = centres2[i - 1] - centres2[i];
        widest = std::max(widest, pitch2);
        narrowest = std::min(narrowest, pitch2);
    }
    if (widest == 0) return true;
    // A point's place is some two fifths of a digit's height; where a
    // digit's ink sits in its cell ("1" of many faces) moves it less.
    return widest <= 2 * height && widest - narrowest <= std::max(2, height / 2);
}

}  // namespace

bool GlyphsBearOut(const QImage& text, const std::string& amount, bool whole) {
    if (text.isNull()) return false;
    const std::vector<Glyph> glyphs = SplitIntoGlyphs(text);
    if (glyphs.empty() || glyphs.back().box.height() < kMinDigitHeight) return false;
    const DigitRows rows(glyphs.back().box);
    const bool anyMark = std::any_of(glyphs.begin(), glyphs.end(),
                                     [&](const Glyph& g) { return rows.Separator(g.box); });
    // The digits and marks that end the line, right to left, up to a yuan
    // sign or whatever else stands before them.
    int digitGlyphs = 0;
    bool runTogether = false;  // glyphs whose ink touches
    bool looseDigit = false;   // a digit only loosely like its templates
    std::string sureDigits;    // right to left, '?' where not sure
    bool wordGap = false;      // digits side by side farther apart than the decimals
    bool markAfter = false;    // a point or comma stands after this glyph
    std::vector<int> centres2;
    int at = static_cast<int>(glyphs.size()) - 1;
    for (; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        if (rows.Separator(g.box)) {
            markAfter = true;
            continue;
        }
        if (!rows.Spans(g.box)) break;
        if (!rows.DigitSized(g.box)) {
            runTogether = true;
            ++digitGlyphs;
            continue;
        }
        const Verdict verdict = Classify(g);
        if (verdict.character == 'Y') {
            --at;
            break;
        }
        if (verdict.letterSure && !(verdict.sure && IsDigit(verdict.character))) break;
        looseDigit |= verdict.distance > kCloseDistancePerCell * kShapeCells;
        if (!markAfter && centres2.size() >= 2) {
            wordGap |= (centres2.back() - g.Centre2()) * 100 > (centres2[0] - centres2[1]) * 130;
        }
        markAfter = false;
        sureDigits += verdict.sure && IsDigit(verdict.character) ? verdict.character : '?';
        ++digitGlyphs;
        centres2.push_back(g.Centre2());
    }
    if (digitGlyphs == 0 || !EndsLabel(glyphs, at, rows, centres2) ||
        NumberBefore(glyphs, at, rows)) {
        return false;
    }
    const Glyph& first = glyphs[static_cast<std::size_t>(at + 1)];
    if (rows.Minus(text, LabelLeft(glyphs, at), first.box.left() - 1) || MinusRunIn(first, rows)) {
        return false;
    }
    // Each digit-sized glyph is at least one digit of the amount (before
    // its point when the engine read no point): fewer digits read means
    // some were dropped or moved past the point.
    const std::string digitsRead = whole ? amount.substr(0, amount.find('.')) : amount;
    const auto read = std::count_if(digitsRead.begin(), digitsRead.end(), IsDigit);
    // Digits side by side farther apart than the decimals are two numbers
    // ("2 9.95"), or a sign read as a digit ("7个335.52" as 74335.52).
    if (read < digitGlyphs || (!whole && wordGap)) return false;
    // Where each glyph holds one digit, a glyph read surely as another digit
    // than the engine's is a disagreement ("3.39" of 9 px read "3.29").
    if (!runTogether && read == digitGlyphs) {
        std::string engineDigits;
        std::copy_if(digitsRead.rbegin(), digitsRead.rend(), std::back_inserter(engineDigits),
                     IsDigit);
        for (std::size_t i = 0; i < engineDigits.size(); ++i) {
            if (sureDigits[i] != '?' && sureDigits[i] != engineDigits[i]) return false;
        }
    }
    // A whole number must surely be one: a glyph for each digit, no
    // point-sized ink anywhere, nor run into a digit (which is then only
    // loosely like its templates, or a letter: "1.05" as "105"), its digits
    // apart and evenly spaced, and tall enough to show every point.
    return !whole ||
           (read == digitGlyphs && !anyMark && !runTogether && !looseDigit &&
            rows.Height() >= kMinWholeDigitHeight && EvenlySpaced(centres2, rows.Height()));
}

}  // namespace tillora
