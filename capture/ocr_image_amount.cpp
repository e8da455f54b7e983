#include "capture/ocr_image_amount.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "capture/ocr_amount_text.h"
#include "capture/ocr_glyph_amount.h"
#include "capture/ocr_image_prep.h"
#include "capture/ocr_tesseract_page.h"
#include "util/app_path.h"

namespace tillora {
namespace {

const char kLanguage[] = "eng";
constexpr double kSecondPassFactor = 1.5;
// Below this the engine guesses; a guessed digit is a wrong charge.
constexpr float kMinDigitConfidence = 70;
// Two groups of readings of the picture prepared in different ways: plain,
// and softened (hard-edged and pixel-doubled text). The engine's confident
// mistakes (a bold 0 read as 6 or 8, a small 9 as 5, a 7 as 1, "¥" as 4)
// differ from one preparation to another. An amount counts when every
// reading of one group gives it and no reading at all gives another number.
constexpr OcrPreparation kPlainReadings[] = {{20, true}, {18, false}, {16, true}};
constexpr OcrPreparation kSoftenedReadings[] = {
    {40, false, false, 2}, {40, true, false, 2}, {32, false, false, 3}};

// Softened this much, a reading may confirm the glyph reader but not
// overrule it.
constexpr int kBlurringRadius = 3;
// The glyph reader's number drawn apart, read when the region itself did
// not confirm it.
constexpr OcrPreparation kSpacedReadings[] = {{40, false, false, 2}, {24, true}};

QString FromPath(const std::string& path) {
    return QString::fromStdString(path);
}

bool IsBlankText(const std::string& text) {
    for (unsigned char c : text) {
        if (c > ' ' && c != 0x7F) return false;
    }
    return true;
}

// Every word with a digit in it was read with confidence.
bool DigitsCertain(const OcrPass& pass) {
    for (const OcrWord& word : pass.words) {
        const bool hasDigit = word.text.find_first_of("0123456789") != std::string::npos;
        if (hasDigit && word.confidence < kMinDigitConfidence) return false;
    }
    return true;
}

// The amount of one reading, "0.00" when the engine was not sure of it.
std::string AmountOf(const OcrPass& pass) {
    return DigitsCertain(pass) ? OcrTextToAmount(pass.text) : "0.00";
}

// What the readings of one picture of the region gave.
struct Reading {
    OcrPass first;  // the first reading's pass, which tells a blank region
    std::string amount = "0.00";
    bool doubtful = false;  // the region shows no amount to read at all
};

// What one group of readings gave: an amount per reading ("0.00" when
// unsure), or the failure that stopped it.
struct GroupReading {
    std::vector<std::string> amounts;
    std::string failure;
    bool whole = false;       // a reading gave its amount without a decimal point
    bool oneDecimal = false;  // a reading gave it with one digit after the point
    // A reading broke the glyph reader's number between two digits where
    // the glyphs show no mark.
    bool splitsGlyphs = false;
};

bool TwoNumbers(const std::vector<std::string>& amounts) {
    const auto number = std::find_if(amounts.begin(), amounts.end(),
                                     [](const std::string& a) { return a != "0.00"; });
    return std::any_of(number, amounts.end(),
                       [&](const std::string& a) { return a != "0.00" && a != *number; });
}

// What the readings of both groups know so far, shared between their
// threads: reading stops once the answer cannot change.
struct Tally {
    explicit Tally(const GlyphReading& read)
        : glyphs(read.amount),
          glyphRuns(TrailingDigitRuns(read.number)),
          loose(read.loose),
          provenEight(read.provenEight) {
        for (std::size_t at = 0; at < loose.size(); ++at) loose[at] = loose[at] && !provenEight[at];
    }
    const std::string glyphs;                  // the glyph reader's amount, "0.00" for none
    const std::vector<std::string> glyphRuns;  // its digits, split at its marks
    // Its digits only loosely like their templates, but for 8s their holes
    // prove.
    std::vector<bool> loose;
    const std::vector<bool> provenEight;
    std::atomic<int> confirmations = 0;
    std::atomic<bool> overruled = false;
    std::atomic<bool> stop = false;
};

// The same amount as the glyph reader's, but where it read an 8 its holes
// prove (the engine reads small hard-edged 8s as 6s).
bool SameButProvenEights(const std::string& amount, const Tally& tally) {
    if (amount.size() != tally.glyphs.size() || tally.provenEight.size() != amount.size()) {
        return false;
    }
    for (std::size_t at = 0; at < amount.size(); ++at) {
        if (amount[at] != tally.glyphs[at] && !tally.provenEight[at]) return false;
    }
    return true;
}

// A reading confirms the glyph reader's amount when it gives the same, or
// when, sure of its digits, it read them all alike and split where the
// glyph reader saw a point or comma (the engine loses the point of small
// hard-edged text: "24424 58").
bool Confirms(const OcrPass& pass, const Tally& tally) {
    if (tally.glyphs == "0.00" || !DigitsCertain(pass)) return false;
    return SameButProvenEights(OcrTextToAmount(pass.text), tally) ||
           TrailingDigitRuns(pass.text) == TrailingDigitRuns(tally.glyphs);
}

// Where runs of digits meet, counted in digits from the end.
std::vector<std::size_t> Breaks(const std::vector<std::string>& runs) {
    std::vector<std::size_t> breaks;
    std::size_t digits = 0;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (digits > 0) breaks.push_back(digits);
        digits += run->size();
    }
    return breaks;
}

std::string Joined(const std::vector<std::string>& runs) {
    std::string digits;
    for (const std::string& run : runs) digits += run;
    return digits;
}

// A reading sure of its digits that gives the glyph reader's digits but
// breaks their whole part where the glyphs show no mark: the engine saw a
// space there, wider than the glyph reader took for a word's ("10 25.50"
// read 1025.50 by the glyphs). Two numbers, no amount. (It splits off a
// last decimal 1 of some faces where nothing stands, and may see a space
// where thousands are grouped.)
bool SplitsGlyphNumber(const OcrPass& pass, const Tally& tally) {
    if (tally.glyphRuns.empty() || !DigitsCertain(pass)) return false;
    const std::vector<std::string> runs = TrailingDigitRuns(pass.text);
    if (Joined(runs) != Joined(tally.glyphRuns)) return false;
    const std::vector<std::size_t> marks = Breaks(tally.glyphRuns);
    const std::vector<std::size_t> breaks = Breaks(runs);
    const std::size_t decimals = tally.glyphRuns.back().size();
    return std::any_of(breaks.begin(), breaks.end(), [&](std::size_t at) {
        return at > decimals && (at - decimals) % 3 != 0 &&
               std::find(marks.begin(), marks.end(), at) == marks.end();
    });
}

// A reading sure of its digits that differs from the glyph reader's amount
// only where the glyph reader's digit was loosely like its template (a 7
// of 12 px read as a 1).
bool OverrulesLooseDigit(const std::string& amount, const Tally& tally) {
    if (amount == "0.00" || tally.glyphs == "0.00" || amount.size() != tally.glyphs.size() ||
        tally.loose.size() != amount.size()) {
        return false;
    }
    bool differs = false;
    for (std::size_t at = 0; at < amount.size(); ++at) {
        if (amount[at] == tally.glyphs[at]) continue;
        if (!tally.loose[at]) return false;
        differs = true;
    }
    return differs;
}

// Reads `ways` in turn; stops on a failure, once a reading overrules the
// glyph reader's amount, once one confirms it (unless a loose digit may
// still be overruled), when (without one) its own readings give two
// numbers, or when the other group says so.
GroupReading ReadGroup(const QImage& text, std::span<const OcrPreparation> ways,
                       TesseractPage& page, const std::string& dataPath, Tally& tally,
                       std::optional<OcrPass> first = std::nullopt) {
    GroupReading group;
    for (const OcrPreparation& how : ways) {
        if (tally.stop) break;
        const OcrPass pass = first ? *std::exchange(first, std::nullopt)
                                   : page.Recognize(dataPath, kLanguage, FrameOcrText(text, how));
        if (pass.status != "OK") {
            group.failure = pass.status;
            tally.stop = true;
            break;
        }
        group.amounts.push_back(AmountOf(pass));
        group.splitsGlyphs |= SplitsGlyphNumber(pass, tally);
        if (group.amounts.back() != "0.00") {
            group.whole |= OcrNumberIsWhole(pass.text);
            group.oneDecimal |= OcrNumberHasOneDecimal(pass.text);
        }
        // A picture blurred hard closes small holes and bars ("0" read as
        // "6" or "8"): its other digits are no evidence against the glyphs.
        if (how.softenRadius < kBlurringRadius &&
            OverrulesLooseDigit(group.amounts.back(), tally)) {
            tally.overruled = true;
            tally.stop = true;
        } else if (Confirms(pass, tally)) {
            ++tally.confirmations;
            // Readings that might overrule a loose digit are still to come.
            if (std::none_of(tally.loose.begin(), tally.loose.end(), std::identity())) {
                tally.stop = true;
            }
        } else if (tally.glyphs == "0.00" && TwoNumbers(group.amounts)) {
            tally.stop = true;
        }
    }
    return group;
}

// The engine's own answer, when the glyph reader has none: the amount
// every reading of both groups gives. (One group alone was fooled by
// small hard-edged text: "¥98141.11" read "¥95141.11" three times.)
std::string EngineAmount(const GroupReading& plain, const GroupReading& softened) {
    std::vector<std::string> all = plain.amounts;
    all.insert(all.end(), softened.amounts.begin(), softened.amounts.end());
    const bool unanimous =
        all.size() == std::size(kPlainReadings) + std::size(kSoftenedReadings) &&
        std::all_of(all.begin(), all.end(), [&](const std::string& a) { return a == all.front(); });
    return unanimous ? all.front() : "0.00";
}

// Reads the region both ways at once, the softened group on the page's
// partner engine on a thread of its own, so a tick takes about as long as
// one group, beside the glyph reader. When the glyph reader is sure of an
// amount, it counts once a reading of the engine gives the same digits and
// no reading gives another digit where a glyph was only loosely like its
// template, or, where one does, once every reading of the glyphs drawn
// apart gives it. Without a glyph amount, every reading must give the same.
Reading ReadRegion(const QImage& region, TesseractPage& page) {
    Reading reading;
    const OcrText text = CropOcrText(region);
    if (text.doubtful) {
        reading.first.status = "OK";
        reading.doubtful = true;
        return reading;
    }
    const std::string dataPath = OcrTessdataPath();
    reading.first =
        page.Recognize(dataPath, kLanguage, FrameOcrText(text.image, kPlainReadings[0]));
    if (reading.first.status != "OK" || IsBlankText(reading.first.text)) return reading;
    const GlyphReading glyphs = ReadGlyphs(text.image);
    Tally tally(glyphs);
    TesseractPage& partner = page.Partner();
    auto softened = std::async(std::launch::async, [&] {
        return ReadGroup(text.image, kSoftenedReadings, partner, dataPath, tally);
    });
    const GroupReading plain =
        ReadGroup(text.image, kPlainReadings, page, dataPath, tally, reading.first);
    const GroupReading other = softened.get();
    if (const std::string& failure = plain.failure.empty() ? other.failure : plain.failure;
        !failure.empty()) {
        reading.first = {failure, "", {}};
        return reading;
    }
    if (plain.splitsGlyphs || other.splitsGlyphs) return reading;
    if (tally.glyphs != "0.00") {
        // Small hard-edged text run together fools the engine; the glyphs
        // drawn apart may not. Where a reading of the region gave another
        // digit for a loose glyph, every reading of them apart must give
        // the glyph reader's amount.
        const bool disputed = tally.overruled;
        Tally apart(glyphs);
        Tally& judged = disputed ? apart : tally;
        if (disputed || tally.confirmations == 0) {
            GroupReading spaced = ReadGroup(glyphs.spaced, kSpacedReadings, page, dataPath, judged);
            if (!spaced.failure.empty()) {
                reading.first = {spaced.failure, "", {}};
                return reading;
            }
        }
        const int needed = disputed ? static_cast<int>(std::size(kSpacedReadings)) : 1;
        if (judged.confirmations >= needed && !judged.overruled) reading.amount = tally.glyphs;
    } else {
        // The engine alone drops digits and points the glyphs still show,
        // and reads a last digit cut short by the edge as none ("4.1").
        const std::string amount = EngineAmount(plain, other);
        if (amount != "0.00" && !plain.oneDecimal && !other.oneDecimal &&
            GlyphsBearOut(text.image, amount, plain.whole || other.whole)) {
            reading.amount = amount;
        }
    }
    return reading;
}

// A picture with transparent parts is read as a screen would show it, on
// white.
QImage Opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

OcrAmount ReadAmount(const std::string& imagePath, TesseractPage& page) {
    QImage image;
    if (!image.load(FromPath(imagePath))) return {"0.00", "无法读取图像文件【" + imagePath + "】"};
    image = Opaque(image);
    Reading reading = ReadRegion(image, page);
    if (reading.first.status == "OK" && !reading.doubtful && IsBlankText(reading.first.text)) {
        reading = ReadRegion(ScaleImage(image, kSecondPassFactor), page);
    }
    if (reading.first.status != "OK") return {"0.00", reading.first.status};
    return {reading.amount, "OK"};
}

}  // namespace

std::string OcrTessdataPath() {
    const std::string folder = GetAppPath() + "tessdata";
    return QFile::exists(FromPath(folder + PathDelim() + kLanguage + ".traineddata")) ? folder : "";
}

QImage ScaleImage(const QImage& image, double factor) {
    const int width = static_cast<int>(std::nearbyint(image.width() * factor));
    const int height = static_cast<int>(std::nearbyint(image.height() * factor));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

OcrAmount OcrImageAmount(const std::string& imagePath, TesseractPage& page) {
    try {
        return ReadAmount(imagePath, page);
    } catch (const std::exception& e) {
        return {"0.00", e.what()};
    }
}

}  // namespace tillora
