#include "capture/ocr_glyph_amount.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <regex>
#include <vector>

#include "capture/ocr_amount_text.h"
#include "capture/ocr_digit_rows.h"
#include "capture/ocr_glyph_holes.h"
#include "capture/ocr_glyph_label.h"
#include "capture/ocr_glyph_verdict.h"
#include "capture/ocr_glyphs.h"

namespace tillora {
namespace {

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

// Whether `distance2` (twice a distance between centres) is `count`
// digits' pitches (`pitch2`, twice the pitch), as a monospace face sets
// its characters; to a pixel or an eighth.
bool Pitches(int distance2, int pitch2, int count) {
    if (pitch2 <= 0) return false;
    const int expected2 = pitch2 * count;
    return std::abs(distance2 - expected2) <= std::max(2, expected2 / 8);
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

// How far (in hundredths of the digits' pitch) a glyph's centre stands from
// the next digit's when a word's space parts them. A bar as like an I or l
// as a 1 is apart sooner: a digit 1 sits in its cell ("I 25.50").
int ApartPercent(const Verdict& verdict) {
    return verdict.SureDigit() && verdict.letterSure ? 110 : 130;
}

// A yuan sign, read surely, wider than a digit (a bold serif face's).
bool WideYuanSign(const Glyph& glyph, const DigitRows& rows) {
    if (rows.DigitSized(glyph.box) || !rows.WideSignSized(glyph.box)) return false;
    const Verdict verdict = Classify(glyph);
    return verdict.SureYuanSign();
}

// Two touching digits cut apart, right to left, when both are read surely;
// nothing otherwise.
std::string SureDigitPair(const Glyph& glyph, const DigitRows& rows) {
    const auto parts = PeelLastGlyph(glyph, rows);
    if (!parts) return {};
    const Verdict first = Classify(parts->first);
    const Verdict last = Classify(parts->second);
    if (!first.SureDigit() || !last.SureDigit()) return {};
    return {last.character, first.character};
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
    std::vector<bool> eight;   // per character of `number`: an 8 by its holes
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
            eight.insert(eight.begin(), false);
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
                          ? (right->Centre2() - g.Centre2()) * 100 > pitch2 * ApartPercent(verdict)
                          : gap * 10 > height * 6 &&
                                !(markInCell && Pitches(digit2 - g.Centre2(), pitch2, 2)));
        // Small hard-edged 8s come near other digits' templates too; two
        // bowls pinched between them still make them 8s.
        const bool unsureEight = sized && verdict.character == '8' && !verdict.sure &&
                                 !verdict.letterSure && PinchedBetweenTwoHoles(g);
        const bool digit = verdict.SureDigit() || unsureEight;
        // A letter is not cut into digits ("B" as "13"), but a point run
        // into the digit after it may look like one.
        if (gap * 10 <= height * 6 && !digit) {
            auto parts = PeelLastGlyph(g, rows, true);
            if (parts && (!verdict.letterSure || rows.Mark(parts->first.box))) {
                glyphs[static_cast<std::size_t>(at)] = std::move(parts->first);
                glyphs.insert(glyphs.begin() + at + 1, std::move(parts->second));
                at += 2;
                continue;
            }
        }
        if (sized && digit && !apart) {
            // The decimals, always side by side, give the pitch.
            if (rightIsDigit && pitch2 == 0) pitch2 = right->Centre2() - g.Centre2();
            number.insert(number.begin(), verdict.character);
            loose.insert(loose.begin(), verdict.distance > kCloseDistancePerCell * kShapeCells);
            eight.insert(eight.begin(), verdict.character == '8' && TwoHolesStacked(g));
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
            rows.Colon(g) || verdict.SureYuanSign() ||
            (apart && LetterEndsLabel(glyphs, at, verdict, rows, pitch2)) ||
            WideYuanSign(g, rows) || LettersRunTogether(g, pitch2, gap);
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
        if (number[i] != ',') continue;
        loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(i));
        eight.erase(eight.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::string amount = OcrTextToAmount(number);
    if (amount == "0.00" || amount.size() != loose.size()) return none;
    return {amount, number, Spaced({shown.rbegin(), shown.rend()}, glyphs.back().box), loose,
            eight};
}

namespace {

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
    // The glyph reader refuses a number that begins with its separator;
    // the engine reads past it.
    if (StartsWithSeparator(glyphs, rows)) return false;
    const bool anyMark = std::any_of(glyphs.begin(), glyphs.end(),
                                     [&](const Glyph& g) { return rows.Separator(g.box); });
    // The digits and marks that end the line, right to left, up to a yuan
    // sign or whatever else stands before them.
    int digitGlyphs = 0;
    bool runTogether = false;  // glyphs whose ink touches
    // Right to left, the digits up to the first glyphs run together and
    // those two, when they cut into digits read surely.
    std::string rightDigits;
    bool looseDigit = false;  // a digit only loosely like its templates
    std::string sureDigits;   // right to left, '?' where not sure
    bool wordGap = false;     // digits side by side farther apart than the decimals
    bool markAfter = false;   // a point or comma stands after this glyph
    std::vector<int> centres2;
    int at = static_cast<int>(glyphs.size()) - 1;
    for (; at >= 0; --at) {
        const Glyph& g = glyphs[static_cast<std::size_t>(at)];
        if (rows.Separator(g.box)) {
            markAfter = true;
            continue;
        }
        if (!rows.Spans(g.box)) break;
        if (WideYuanSign(g, rows)) {
            --at;
            break;
        }
        if (!rows.DigitSized(g.box)) {
            // Digits run together: as many as the decimals' pitch fits in
            // its width ("66" of 7 px read as 6), but a yuan sign run into
            // the first digit, and letters run together end the number.
            const int pitch2 = centres2.size() >= 2 ? centres2[0] - centres2[1] : 0;
            if (const auto next = static_cast<std::size_t>(at) + 1;
                next < glyphs.size() &&
                LettersRunTogether(g, pitch2, glyphs[next].box.left() - g.box.right() - 1)) {
                break;
            }
            if (!runTogether) rightDigits = sureDigits + SureDigitPair(g, rows);
            runTogether = true;
            if (pitch2 <= 0 || g.box.width() * 4 < pitch2 * 3) {
                ++digitGlyphs;
                continue;
            }
            const auto [sign, digits] = CutGlyph(g, g.box.left() + pitch2 / 2);
            const Verdict verdict = Classify(sign);
            if (verdict.SureYuanSign()) {
                digitGlyphs += std::max(1, (4 * digits.box.width() + pitch2) / (2 * pitch2));
                --at;
                break;
            }
            digitGlyphs += std::max(1, (4 * g.box.width() + pitch2) / (2 * pitch2));
            continue;
        }
        const Verdict verdict = Classify(g);
        if (verdict.character == 'Y') {
            --at;
            break;
        }
        if (verdict.character == '1' && CrossedStem(g)) break;
        if (verdict.letterSure && !verdict.SureDigit()) break;
        looseDigit |= verdict.distance > kCloseDistancePerCell * kShapeCells;
        if (!markAfter && centres2.size() >= 2) {
            wordGap |= (centres2.back() - g.Centre2()) * 100 >
                       (centres2[0] - centres2[1]) * ApartPercent(verdict);
        }
        markAfter = false;
        sureDigits += verdict.SureDigit() ? verdict.character : '?';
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
    // than the engine's is a disagreement ("3.39" of 9 px read "3.29"); where
    // some ran together, so is one right of them or in the first of them
    // ("93.53" of 8 px read 98.58).
    std::string engineDigits;
    std::copy_if(digitsRead.rbegin(), digitsRead.rend(), std::back_inserter(engineDigits), IsDigit);
    const std::string& judged = runTogether ? rightDigits : sureDigits;
    if (runTogether || read == digitGlyphs) {
        for (std::size_t i = 0; i < std::min(judged.size(), engineDigits.size()); ++i) {
            if (judged[i] != '?' && judged[i] != engineDigits[i]) return false;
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
