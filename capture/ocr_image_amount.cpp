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
// Readings of the picture prepared in different ways. The engine's confident
// mistakes (a bold 0 read as 6 or 8, a small 9 as 5, a 7 as 1) differ from
// one preparation to another, so an amount all of them agree on is the one
// shown.
constexpr OcrPreparation kReadings[] = {{40, false}, {36, true}, {24, false}};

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

// Reads the region every way until two readings differ, which gives "0.00".
Reading ReadRegion(const QImage& region, TesseractPage& page) {
    Reading reading;
    const OcrText text = CropOcrText(region);
    if (text.doubtful) {
        reading.first.status = "OK";
        reading.doubtful = true;
        return reading;
    }
    const std::string dataPath = OcrTessdataPath();
    const auto read = [&](const OcrPreparation& how) {
        return page.Recognize(dataPath, kLanguage, FrameOcrText(text.image, how));
    };
    reading.first = read(kReadings[0]);
    if (reading.first.status != "OK" || IsBlankText(reading.first.text)) return reading;
    reading.amount = AmountOf(reading.first);
    for (const OcrPreparation& how : std::span(kReadings).subspan(1)) {
        if (reading.amount == "0.00") break;
        const OcrPass other = read(how);
        if (other.status != "OK") {
            reading.first = other;
            return reading;
        }
        if (AmountOf(other) != reading.amount) reading.amount = "0.00";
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
