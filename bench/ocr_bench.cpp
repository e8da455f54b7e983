// OCR of the amount over the rendered corpus: exact reads, wrong reads
// (a number other than the one shown) and time per tick, for the timer's
// recognition and for the plain recipe it replaced (whitelist, no picture
// preparation, a new engine per pass, an enlarged second pass only when
// nothing was read).
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_ocr
#include <tesseract/capi.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "capture/ocr_amount_text.h"
#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"
#include "tests/capture/ocr_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;
using Reader = std::function<std::string(const std::string& imagePath)>;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string PlainPass(const QImage& image) {
    TessBaseAPI* engine = TessBaseAPICreate();
    std::string text;
    if (TessBaseAPIInit3(engine, nullptr, "eng") == 0) {
        TessBaseAPISetVariable(engine, "tessedit_char_whitelist", "0123456789.");
        TessBaseAPISetVariable(engine, "debug_file", "/dev/null");
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        TessBaseAPISetImage(engine, rgb.constBits(), rgb.width(), rgb.height(), 3,
                            static_cast<int>(rgb.bytesPerLine()));
        TessBaseAPISetSourceResolution(engine, 70);
        char* read = TessBaseAPIGetUTF8Text(engine);
        if (read) text = read;
        TessDeleteText(read);
        TessBaseAPIEnd(engine);
    }
    TessBaseAPIDelete(engine);
    return text;
}

std::string PlainRecipe(const std::string& imagePath) {
    const QImage image(QString::fromStdString(imagePath));
    std::string text = PlainPass(image);
    if (text.find_first_not_of(" \r\n\t") == std::string::npos) {
        text = PlainPass(image.scaled(qRound(image.width() * 1.5), qRound(image.height() * 1.5),
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return tillora::OcrTextToAmount(text);
}

void Run(const char* title, const std::vector<tillora::test::OcrSample>& corpus, const QDir& folder,
         const Reader& read, bool listMisses) {
    int exact = 0;
    int wrong = 0;
    std::vector<double> times;
    for (const auto& sample : corpus) {
        const std::string path = folder.filePath("TmpOcrFile.bmp").toStdString();
        const auto start = Clock::now();
        sample.image.save(QString::fromStdString(path), "BMP");
        const std::string amount = read(path);
        times.push_back(Ms(Clock::now() - start));
        if (amount == sample.expected.toStdString()) {
            ++exact;
        } else {
            if (amount != "0.00") ++wrong;
            if (listMisses) {
                std::printf("  %s %s: read %s\n", amount == "0.00" ? "miss " : "WRONG",
                            qPrintable(sample.name), amount.c_str());
            }
        }
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%s: %d samples, exact %.1f %%, wrong %d, misses %zu, tick median %.1f ms, "
        "90th %.1f ms\n",
        title, static_cast<int>(corpus.size()), 100.0 * exact / corpus.size(), wrong,
        corpus.size() - exact - wrong, times[times.size() / 2], times[times.size() * 9 / 10]);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool listMisses = app.arguments().contains("--misses");
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const auto corpus = tillora::test::OcrCorpus();

    tillora::TTesseractPage page;
    Run(
        "prepared, one engine", corpus, dir,
        [&page](const std::string& path) { return tillora::OcrImageAmount(path, page).amount; },
        listMisses);
    if (!app.arguments().contains("--no-plain")) {
        Run("plain recipe", corpus, dir, PlainRecipe, listMisses);
    }
    return 0;
}
