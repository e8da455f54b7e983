#include "capture/ocr_image_amount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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
const char kScaledFileName[] = "TmpScaleBmp.Bmp";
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

// Reads the image every way until two readings differ, which gives "0.00".
// The pass returned is the first, which tells a blank region.
OcrPass RecognizeFile(const std::string& imagePath, TesseractPage& page, std::string& amount) {
    QImage image;
    if (!image.load(FromPath(imagePath))) {
        return {"无法读取图像文件【" + imagePath + "】", "", {}};
    }
    const QImage text = CropOcrText(image);
    const std::string dataPath = OcrTessdataPath();
    const auto read = [&](const OcrPreparation& how) {
        return page.Recognize(dataPath, kLanguage, FrameOcrText(text, how));
    };
    const OcrPass first = read(kReadings[0]);
    if (first.status != "OK" || IsBlankText(first.text)) return first;
    amount = AmountOf(first);
    for (const OcrPreparation& how : std::span(kReadings).subspan(1)) {
        if (amount == "0.00") break;
        const OcrPass other = read(how);
        if (other.status != "OK") return other;
        if (AmountOf(other) != amount) amount = "0.00";
    }
    return first;
}

OcrAmount ReadAmount(const std::string& imagePath, TesseractPage& page) {
    OcrAmount result;
    OcrPass pass = RecognizeFile(imagePath, page, result.amount);
    if (pass.status != "OK") {
        result.status = pass.status;
        return result;
    }
    if (IsBlankText(pass.text)) {
        const std::string scaled =
            QFileInfo(FromPath(imagePath)).dir().filePath(kScaledFileName).toStdString();
        const std::string scaling = ScaleImageFile(imagePath, scaled, kSecondPassFactor);
        pass =
            scaling == "OK" ? RecognizeFile(scaled, page, result.amount) : OcrPass{scaling, "", {}};
        QFile::remove(FromPath(scaled));
        if (pass.status != "OK") {
            result.status = pass.status;
            return result;
        }
    }
    result.status = "OK";
    return result;
}

}  // namespace

std::string OcrTessdataPath() {
    const std::string folder = GetAppPath() + "tessdata";
    return QFile::exists(FromPath(folder + PathDelim() + kLanguage + ".traineddata")) ? folder : "";
}

std::string ScaleImageFile(const std::string& source, const std::string& target, double factor) {
    QImage image;
    if (!image.load(FromPath(source))) return "无法读取图像文件【" + source + "】";
    const int width = static_cast<int>(std::nearbyint(image.width() * factor));
    const int height = static_cast<int>(std::nearbyint(image.height() * factor));
    const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    if (!scaled.save(FromPath(target), "BMP")) return "无法保存图像文件【" + target + "】";
    return "OK";
}

OcrAmount OcrImageAmount(const std::string& imagePath, TesseractPage& page) {
    try {
        return ReadAmount(imagePath, page);
    } catch (const std::exception& e) {
        return {"0.00", e.what()};
    }
}

}  // namespace tillora
