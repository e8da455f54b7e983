#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

#include "capture/ocr_glyph_verdict.h"
#include "capture/ocr_glyphs.h"
#include "capture/ocr_ink.h"

namespace tillora {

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
    // A glyph that is a minus sign by its own ink.
    bool IsMinus(const Glyph& glyph) const {
        return !glyph.box.isEmpty() && MinusSign(glyph.image, 0, glyph.image.width() - 1,
                                                 top_ - glyph.box.top(), bottom_ - glyph.box.top());
    }
    // A glyph that is a minus sign by its own ink (whatever ink of the
    // glyph after it shares its columns), or ends in one: a colon run into
    // it at a corner.
    bool EndsWithMinus(const Glyph& glyph) const {
        for (int x = glyph.box.left(); x <= glyph.box.right(); ++x) {
            if (IsMinus(CutGlyph(glyph, x).second)) return true;
        }
        return false;
    }
    bool StartsWithMinus(const Glyph& glyph) const {
        for (int x = glyph.box.left() + 1; x <= glyph.box.right(); ++x) {
            const auto [before, rest] = CutGlyph(glyph, x);
            if (rest.box.isEmpty()) break;
            if (IsMinus(before)) return true;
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
        return OtherDigitHeight(box) && box.width() * 100 <= box.height() * 85;
    }
    bool OtherDigitHeight(const QRect& box) const {
        return box.height() * 3 >= height_ && box.height() >= kMinOtherDigitHeight &&
               box.height() <= height_ * 8;
    }
    // Where a yuan sign may stand: on the digits' line, as tall as they are
    // or a little shorter (many faces draw it to the capitals' height).
    bool SignSized(const QRect& box) const {
        return SignRows(box) && box.width() * 100 <= height_ * 105;
    }
    // A yuan sign read surely may be a little wider than a digit: a bold
    // serif face's.
    bool WideSignSized(const QRect& box) const {
        return SignRows(box) && box.width() * 100 <= height_ * 130;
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
    bool SignRows(const QRect& box) const {
        return std::abs(box.bottom() - bottom_) <= tolerance_ && box.top() >= top_ - tolerance_ &&
               box.top() <= top_ + height_ / 4;
    }

    int top_;
    int bottom_;
    int height_;
    int tolerance_;
};

}  // namespace tillora
