#include "capture/ocr_image_amount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <exception>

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
// Text heights the picture is read at, in pixels: the engine reads digits and
// the decimal point best at the first; the others cross-check it.
constexpr int kTextHeights[] = {40, 30, 52};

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
bool DigitsCertain(const TOcrPass& pass) {
    for (const TOcrWord& word : pass.words) {
        const bool hasDigit = word.text.find_first_of("0123456789") != std::string::npos;
        if (hasDigit && word.confidence < kMinDigitConfidence) return false;
    }
    return true;
}

// The amount of one reading, "0.00" when the engine was not sure of it.
std::string AmountOf(const TOcrPass& pass) {
    return DigitsCertain(pass) ? OcrTextToAmount(pass.text) : "0.00";
}

// Reads the image at the first text height; a different answer at the
// second is doubt, which a third reading settles by majority.
TOcrPass RecognizeFile(const std::string& imagePath, TTesseractPage& page, std::string& amount) {
    QImage image;
    if (!image.load(FromPath(imagePath))) {
        return {"无法读取图像文件【" + imagePath + "】", "", {}};
    }
    std::vector<std::string> amounts;
    TOcrPass first;
    for (int height : kTextHeights) {
        TOcrPass pass =
            page.Recognize(OcrTessdataPath(), kLanguage, PrepareOcrImage(image, height));
        if (pass.status != "OK" || (amounts.empty() && IsBlankText(pass.text))) return pass;
        if (amounts.empty()) first = pass;
        amounts.push_back(AmountOf(pass));
        if (amounts.size() < 2) continue;
        const std::string& latest = amounts.back();
        if (std::count(amounts.begin(), amounts.end(), latest) >= 2) {
            amount = latest;
            return first;
        }
    }
    amount = "0.00";
    return first;
}

TOcrAmount ReadAmount(const std::string& imagePath, TTesseractPage& page) {
    TOcrAmount result;
    TOcrPass pass = RecognizeFile(imagePath, page, result.amount);
    if (pass.status != "OK") {
        result.status = pass.status;
        return result;
    }
    if (IsBlankText(pass.text)) {
        const std::string scaled =
            QFileInfo(FromPath(imagePath)).dir().filePath(kScaledFileName).toStdString();
        const std::string scaling = ScaleImageFile(imagePath, scaled, kSecondPassFactor);
        pass = scaling == "OK" ? RecognizeFile(scaled, page, result.amount)
                               : TOcrPass{scaling, "", {}};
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

TOcrAmount OcrImageAmount(const std::string& imagePath, TTesseractPage& page) {
    try {
        return ReadAmount(imagePath, page);
    } catch (const std::exception& e) {
        return {"0.00", e.what()};
    }
}

}  // namespace tillora
