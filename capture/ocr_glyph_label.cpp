#include "capture/ocr_glyph_label.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "capture/ocr_glyph_verdict.h"
#include "capture/ocr_ink.h"

namespace tillora {
namespace {

// The ink pixels of a glyph in column `x` of the line.
int InkInColumn(const Glyph& glyph, int x) {
    const int column = x - glyph.box.left();
    int ink = 0;
    for (int y = 0; y < glyph.image.height(); ++y) {
        ink += IsInk(glyph.image.constScanLine(y)[column], kInk) ? 1 : 0;
    }
    return ink;
}

// No row holds ink in both column x - 1 and column x of the glyph: what
// stands either side touches only at a corner, set apart as far as a
// hard-edged face sets its characters.
bool CornerJoint(const Glyph& glyph, int x) {
    const int column = x - glyph.box.left();
    if (column < 1 || column >= glyph.image.width()) return false;
    for (int y = 0; y < glyph.image.height(); ++y) {
        const uchar* row = glyph.image.constScanLine(y);
        if (IsInk(row[column - 1], kInk) && IsInk(row[column], kInk)) return false;
    }
    return true;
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
        if (Classify(first).ClearDigit()) return true;
    }
    return false;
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

// The middle stroke of "小", which looks like a 1: a bar with a shorter
// stroke close on either side, in the middle of its rows. No digit keeps
// such company (a minus is too thin, the letters beside an "l" stand on
// its line).
bool MiddleStroke(const std::vector<Glyph>& glyphs, int at) {
    if (at < 1 || at + 1 >= static_cast<int>(glyphs.size())) return false;
    const QRect& bar = glyphs[static_cast<std::size_t>(at)].box;
    const int close = std::max(2, bar.height() / 4);
    const int margin = bar.height() / 8;
    const auto stroke = [&](const QRect& side, int gap) {
        return gap <= close && side.height() * 2 >= bar.height() &&
               side.height() * 4 <= bar.height() * 3 && side.top() > bar.top() + margin &&
               side.bottom() < bar.bottom() - margin;
    };
    const QRect& left = glyphs[static_cast<std::size_t>(at) - 1].box;
    const QRect& right = glyphs[static_cast<std::size_t>(at) + 1].box;
    return stroke(left, bar.left() - left.right() - 1) &&
           stroke(right, right.left() - bar.right() - 1);
}

// Glyphs `gap` empty columns apart stand in one word: less than two fifths
// of the digits' pitch (`pitch2`, twice that), more than digits leave
// between them.
bool InOneWord(int gap, int pitch2) {
    return gap * 5 < pitch2;
}

}  // namespace

std::optional<std::pair<Glyph, Glyph>> PeelLastGlyph(const Glyph& glyph, const DigitRows& rows,
                                                     bool signFirst) {
    const int height = rows.Height();
    if (!rows.SpansWithTail(glyph.box) || glyph.box.width() * 10 < height * 8) {
        return std::nullopt;
    }
    // Narrower than this, it may be one wide digit, and halves of one glyph
    // can look like two digits ("8" as "11").
    const bool twoDigitsWide = glyph.box.width() >= height;
    // Digits of a narrow face set without spacing may share a whole stem's
    // length: a glyph read as no one character is cut through more ink too,
    // but only into two digits close to their templates (halves of a small
    // bold "50" come near "54" and "3").
    const bool stemsShared = twoDigitsWide && !Classify(glyph).sure;
    const int close = kCloseDistancePerCell * kShapeCells;
    // Touching glyphs meet in a thin joint: a cut through more ink than that
    // would split one glyph's stroke.
    const int joint = std::max(2, height / 3);
    const auto whole = [&](const QRect& box) {
        return rows.DigitSized(box) && box.width() * 10 >= height * 3;
    };
    std::optional<std::pair<Glyph, Glyph>> best;
    long long bestScore = LLONG_MAX;
    for (int x = glyph.box.left() + std::max(2, height * 3 / 10); x <= glyph.box.right(); ++x) {
        const bool thick = InkInColumn(glyph, x) > joint;
        if (thick && !stemsShared) continue;
        auto parts = CutGlyph(glyph, x);
        if (parts.first.box.isEmpty() || parts.second.box.isEmpty()) continue;
        long long score = 0;
        bool lastIsDigit = false;
        if (rows.Mark(parts.second.box)) {
            score = 0;
        } else if (whole(parts.second.box)) {
            const Verdict last = Classify(parts.second);
            if (!last.SureDigit() || (thick && last.distance > close)) continue;
            score = last.distance;
            lastIsDigit = true;
        } else {
            continue;
        }
        if (thick && !(lastIsDigit && whole(parts.first.box))) continue;
        if (thick) score += 2LL * INT_MAX;  // a thin joint is likelier
        if (lastIsDigit && rows.Mark(parts.first.box)) {
            // A point touching the digit after it.
        } else if (!twoDigitsWide && lastIsDigit) {
            continue;
        } else if (whole(parts.first.box) ||
                   (signFirst && lastIsDigit && rows.SignSized(parts.first.box))) {
            const Verdict first = Classify(parts.first);
            const bool fits = (IsDigit(first.character) && whole(parts.first.box)) ||
                              (signFirst && first.character == 'Y');
            if (!first.sure || !fits || (thick && first.distance > close)) continue;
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
        // above it. Or a colon's dot, at a corner only ("额:7" of a bold
        // serif face with its pixels doubled).
        if (!tight && !CornerJoint(glyph, x) &&
            (!rows.SignSized(before.box) || Classify(before).character != 'Y')) {
            continue;
        }
        // The ink of a serifed or flagged 1 sits left in its cell.
        const int apart2 = first2 - last.Centre2();
        if (apart2 * 100 < pitch2 * 90 || apart2 * 100 > pitch2 * 130) continue;
        const Verdict verdict = Classify(last);
        if (verdict.SureDigit()) return true;
    }
    return false;
}

bool LettersRunTogether(const Glyph& glyph, int pitch2, int gap) {
    if (pitch2 <= 0 || InOneWord(gap, pitch2)) return false;
    const int width = glyph.box.width();
    const int pieces = (4 * width + pitch2) / (2 * pitch2);
    if (pieces < 2) return false;
    Glyph rest = glyph;
    for (int piece = 1; piece <= pieces; ++piece) {
        Glyph letter = rest;
        if (piece < pieces) {
            std::tie(letter, rest) = CutGlyph(rest, glyph.box.left() + piece * width / pieces);
        }
        if (letter.image.isNull()) return false;
        const Verdict verdict = Classify(letter);
        if (!verdict.letterSure || verdict.SureDigit()) return false;
    }
    return true;
}

bool LetterEndsLabel(const std::vector<Glyph>& glyphs, int at, const Verdict& verdict,
                     const DigitRows& rows, int pitch2) {
    if (!verdict.letterSure) return false;
    if (!verdict.SureDigit()) return true;
    if (pitch2 <= 0 || at < 1) return false;
    const Glyph& before = glyphs[static_cast<std::size_t>(at) - 1];
    const int gap = glyphs[static_cast<std::size_t>(at)].box.left() - before.box.right() - 1;
    const Verdict letter = Classify(before);
    return InOneWord(gap, pitch2) && !rows.Mark(before.box) && letter.letterSure &&
           !letter.SureDigit() && letter.character != 'Y';
}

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
    return Classify(glyph).ClearDigit();
}

// Two glyphs side by side of one height on one line, as a number's digits.
bool SameSize(const QRect& left, const QRect& right) {
    const int tolerance = std::max(1, right.height() / 8);
    return std::abs(left.height() - right.height()) <= tolerance &&
           std::abs(left.bottom() - right.bottom()) <= tolerance &&
           right.left() - left.right() - 1 <= right.height() / 2;
}

bool NumberBefore(const std::vector<Glyph>& glyphs, int label, const DigitRows& rows) {
    const auto box = [&](int at) -> const QRect& {
        return glyphs[static_cast<std::size_t>(at)].box;
    };
    // A point with two digits of one size after it, on the point's line,
    // or with one glyph two digits wide: the decimals of small bold text
    // run together ("8517.18" before "找零:5059.52").
    const auto decimals = [&](int at) {
        const QRect& point = box(at);
        const QRect& tenths = box(at + 1);
        const QRect& hundredths = box(at + 2);
        const int height = tenths.height();
        const int tolerance = std::max(1, height / 8);
        if (std::abs(point.bottom() - tenths.bottom()) > tolerance ||
            point.height() * 100 > height * 35 || point.width() * 10 > height * 4) {
            return false;
        }
        // Digits of another size: as OtherDigitSized, but after a point a
        // digit as wide as tall ("4" of a small monospace face) is one too.
        const auto digitWide = [&](int width) {
            return rows.OtherDigitHeight(tenths) && width <= height;
        };
        const bool twoRunTogether =
            digitWide(tenths.width() / 2) && tenths.width() * 10 >= height * 11;
        return twoRunTogether || ((rows.DigitSized(tenths) || digitWide(tenths.width())) &&
                                  std::abs(hundredths.height() - height) <= tolerance &&
                                  std::abs(hundredths.bottom() - tenths.bottom()) <= tolerance);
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
               (verdict.SureDigit() ||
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
        // The "讠" of a small "计" is no digit beside its "十".
        const auto radical = [&] {
            if (at + 1 > label) return false;
            const Glyph& next = glyphs[static_cast<std::size_t>(at) + 1];
            const QRect whole = g.box.united(next.box);
            return next.box.height() >= rows.Height() && g.box.top() <= next.box.top() &&
                   Classify(next).character == '1' && CrossedStem(next) &&
                   whole.width() * 10 >= whole.height() * 8;
        };
        if (rows.DigitSized(g.box) && !MiddleStroke(glyphs, at) && !radical()) {
            const Verdict verdict = Classify(g);
            const bool letter =
                (verdict.character == '0' || verdict.character == '1') && inWord(at);
            digit = verdict.SureDigit() && !verdict.letterSure && !letter &&
                    !(verdict.character == '1' && CrossedStem(g));
            digitLike = digit || (verdict.sure && verdict.character == '0' && !letter);
            if (digit && (++digits >= 2 || verdict.ClearDigit())) {
                return true;
            }
            if (countBeforeUnit(at, verdict)) return true;
        } else if (at > 0 && LargerDigit(glyphs, at, rows) && LargerDigit(glyphs, at - 1, rows) &&
                   SameSize(box(at - 1), box(at))) {
            return true;
        } else if (const auto parts = PeelLastGlyph(g, rows)) {
            // Letters run together ("OT" of a bold "TOTAL", "tal" of "Total")
            // cut as well: the last part is a letter, the first no digit.
            const Verdict first = Classify(parts->first);
            const bool firstDigit = first.SureDigit() && !first.letterSure;
            if (firstDigit || !Classify(parts->second).letterSure) return true;
        }
        if (besideNext && digitLike && digitLikeAfter && (digit || digitAfter)) return true;
        digitAfter = digit;
        digitLikeAfter = digitLike;
    }
    return false;
}

int LabelLeft(const std::vector<Glyph>& glyphs, int label) {
    return label >= 0 ? glyphs[static_cast<std::size_t>(label)].box.left() : 0;
}

bool MinusRunIn(const Glyph& first, const DigitRows& rows) {
    const Verdict verdict = Classify(first);
    const bool closeDigit = rows.DigitSized(first.box) && verdict.SureDigit() &&
                            verdict.distance <= kCloseDistancePerCell * kShapeCells;
    return !closeDigit && rows.StartsWithMinus(first);
}

bool StartsWithSeparator(const std::vector<Glyph>& glyphs, const DigitRows& rows) {
    if (glyphs.size() < 2) return false;
    // A speck of a small serif digit's ink is none: a separator is at
    // least two pixels each way, set apart from the digit after it.
    const QRect& mark = glyphs[0].box;
    return rows.Separator(mark) && mark.width() >= 2 && mark.height() >= 2 &&
           glyphs[1].box.left() > mark.right() + 1 && rows.DigitSized(glyphs[1].box);
}

bool CrossedStem(const Glyph& glyph) {
    const int width = glyph.image.width();
    const int height = glyph.image.height();
    if (width < 3 || height < 5) return false;
    const auto ink = [&](int x, int y) { return IsInk(glyph.image.constScanLine(y)[x], kInk); };
    std::vector<int> rows(static_cast<std::size_t>(height), 0);
    std::vector<int> columns(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rows[static_cast<std::size_t>(y)] += ink(x, y);
            columns[static_cast<std::size_t>(x)] += ink(x, y);
        }
    }
    const int bar = static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin());
    // The stem: the columns about as full as the fullest, beside it.
    const auto fullest = std::max_element(columns.begin(), columns.end());
    int stemLeft = static_cast<int>(fullest - columns.begin());
    int stemRight = stemLeft;
    const auto full = [&](int x) {
        return columns[static_cast<std::size_t>(x)] * 10 >= *fullest * 8;
    };
    while (stemLeft > 0 && full(stemLeft - 1)) --stemLeft;
    while (stemRight + 1 < width && full(stemRight + 1)) ++stemRight;
    // The bar reaches well out on both sides of the stem, as a 1's flag or
    // foot does not in the middle of the glyph.
    int left = 0;
    int right = 0;
    for (int x = 0; x < width; ++x) {
        if (x < stemLeft) left += ink(x, bar);
        if (x > stemRight) right += ink(x, bar);
    }
    const auto narrow = [&](int y) { return rows[static_cast<std::size_t>(y)] * 2 <= width; };
    return left * 4 >= width && right * 4 >= width && bar * 5 >= height && bar * 5 <= height * 4 &&
           narrow(0) && narrow(height - 1);
}

bool Bracket(const QRect& box) {
    return box.width() * 10 <= box.height() * 4;
}

bool MinusBeforeSign(const QImage& line, const std::vector<Glyph>& glyphs, int label,
                     const DigitRows& rows) {
    if (label < 1) return false;
    const Verdict verdict = Classify(glyphs[static_cast<std::size_t>(label)]);
    if (!verdict.sure || verdict.character != 'Y') return false;
    const Glyph& before = glyphs[static_cast<std::size_t>(label) - 1];
    return rows.Minus(line, before.box.left(), before.box.right()) ||
           (!rows.LabelSized(before.box) && rows.EndsWithMinus(before));
}

bool EndsLabel(const std::vector<Glyph>& glyphs, int at, const DigitRows& rows,
               const std::vector<int>& centres2) {
    if (at < 0) return true;
    const Glyph& g = glyphs[static_cast<std::size_t>(at)];
    const int pitch2 = centres2.size() >= 2 ? centres2[0] - centres2[1] : 0;
    const int gap = glyphs[static_cast<std::size_t>(at) + 1].box.left() - g.box.right() - 1;
    return (rows.LabelSized(g.box) && !Bracket(g.box) &&
            !EndsInDigit(g, rows, centres2.empty() ? 0 : centres2.back(), pitch2, gap) &&
            !LargerDigit(glyphs, at, rows)) ||
           rows.Colon(g) || LettersRunTogether(g, pitch2, gap) ||
           LetterEndsLabel(glyphs, at, Classify(g), rows, pitch2);
}

}  // namespace tillora
