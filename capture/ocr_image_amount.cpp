#include "capture/ocr_image_amount.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <exception>
#include <span>

#include "capture/ocr_amount_text.h"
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
constexpr OcrPreparation kPlainReadings[] = {{40, false}, {36, true}, {24, false}};
constexpr OcrPreparation kSoftenedReadings[] = {
    {40, false, false, 2}, {24, false, false, 1}, {32, false, false, 3}};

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

// Reads the region in both groups of ways; stops as soon as two readings
// give different numbers or neither group can agree any more ("0.00").
Reading ReadRegion(const QImage& region, TesseractPage& page) {
    Reading reading;
    const OcrText text = CropOcrText(region);
    if (text.doubtful) {
        reading.first.status = "OK";
        reading.doubtful = true;
        return reading;
    }
    const std::string dataPath = OcrTessdataPath();
    const std::span<const OcrPreparation> groups[] = {kPlainReadings, kSoftenedReadings};
    bool groupAgrees[] = {true, true};
    std::string candidate;
    for (std::size_t group = 0; group < std::size(groups); ++group) {
        for (const OcrPreparation& how : groups[group]) {
            if (!groupAgrees[0] && !groupAgrees[1]) return reading;
            OcrPass pass = page.Recognize(dataPath, kLanguage, FrameOcrText(text.image, how));
            const bool first = reading.first.status.empty();
            if (pass.status != "OK" || first) {
                reading.first = pass;
                if (pass.status != "OK" || IsBlankText(pass.text)) return reading;
            }
            const std::string amount = AmountOf(pass);
            if (amount == "0.00") {
                groupAgrees[group] = false;
            } else if (candidate.empty()) {
                candidate = amount;
            } else if (amount != candidate) {
                return reading;
            }
        }
    }
    if (!candidate.empty() && (groupAgrees[0] || groupAgrees[1])) reading.amount = candidate;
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
