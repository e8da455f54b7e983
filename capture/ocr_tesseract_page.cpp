#include "capture/ocr_tesseract_page.h"

#include <omp.h>
#include <tesseract/capi.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "capture/ocr_null_device.h"
#include "util/app_path.h"
#include "util/file_read.h"

namespace tillora {
namespace {

const char kInitError[] = "TessBaseAPIInit Error";
// The prepared picture has no resolution of its own; this one matches its
// text height and keeps the engine from guessing (and warning) on stderr.
constexpr int kPictureDpi = 300;

struct TextDeleter {
    void operator()(char* text) const { TessDeleteText(text); }
};
using EngineText = std::unique_ptr<char, TextDeleter>;

std::vector<OcrWord> ReadWords(TessBaseAPI* engine) {
    std::vector<OcrWord> words;
    TessResultIterator* iterator = TessBaseAPIGetIterator(engine);
    if (!iterator) return words;
    TessPageIterator* page = TessResultIteratorGetPageIterator(iterator);
    do {
        if (TessPageIteratorIsAtBeginningOf(page, tesseract::RIL_WORD) || words.empty()) {
            words.push_back({});
            words.back().confidence = 100;
        }
        const EngineText symbol(TessResultIteratorGetUTF8Text(iterator, tesseract::RIL_SYMBOL));
        if (!symbol) continue;
        words.back().text += symbol.get();
        words.back().confidence = std::min(
            words.back().confidence, TessResultIteratorConfidence(iterator, tesseract::RIL_SYMBOL));
    } while (TessPageIteratorNext(page, tesseract::RIL_SYMBOL));
    TessResultIteratorDelete(iterator);
    std::erase_if(words, [](const OcrWord& word) { return word.text.empty(); });
    return words;
}

// A data folder of the program's own is read here and handed over in
// memory: the engine opens files with the ANSI code page on Windows, which
// loses a program folder named in Chinese.
int InitEngine(TessBaseAPI* engine, const std::string& dataPath, const std::string& language) {
    if (dataPath.empty()) return TessBaseAPIInit3(engine, nullptr, language.c_str());
    std::string data;
    std::string error;
    const std::string file = dataPath + PathDelim() + language + ".traineddata";
    if (!ReadFileBytes(file, data, error) || data.size() > INT_MAX) return -1;
    return TessBaseAPIInit5(engine, data.data(), static_cast<int>(data.size()), language.c_str(),
                            tesseract::OEM_DEFAULT, nullptr, 0, nullptr, nullptr, 0, 0);
}

}  // namespace

bool TesseractPage::EnsureEngine(const std::string& dataPath, const std::string& language) {
    if (engine_ && dataPath == dataPath_ && language == language_) return true;
    ReleaseEngine();
    dataPath_ = dataPath;
    language_ = language;
    engine_ = TessBaseAPICreate();
    if (!engine_) return false;
    if (InitEngine(engine_, dataPath, language) != 0) {
        ReleaseEngine();
        return false;
    }
    TessBaseAPISetPageSegMode(engine_, tesseract::PSM_SINGLE_LINE);
    TessBaseAPISetVariable(engine_, "debug_file", NullDevicePath());
    return true;
}

TesseractPage& TesseractPage::Partner() {
    if (!partner_) partner_ = std::make_unique<TesseractPage>();
    return *partner_;
}

void TesseractPage::ReleaseEngine() {
    if (!engine_) return;
    TessBaseAPIEnd(engine_);
    TessBaseAPIDelete(engine_);
    engine_ = nullptr;
}

OcrPass TesseractPage::Recognize(const std::string& dataPath, const std::string& language,
                                 const QImage& picture) {
    OcrPass pass;
    if (!EnsureEngine(dataPath, language)) {
        pass.status = kInitError;
        return pass;
    }
    // One short line gains nothing from the engine's worker threads, and on a
    // busy till their spinning costs far more than it saves.
    omp_set_max_active_levels(0);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    TessBaseAPISetImage(engine_, grey.constBits(), grey.width(), grey.height(), 1,
                        static_cast<int>(grey.bytesPerLine()));
    TessBaseAPISetSourceResolution(engine_, kPictureDpi);
    if (TessBaseAPIRecognize(engine_, nullptr) != 0) {
        TessBaseAPIClear(engine_);
        pass.status = "OCR识别失败";
        return pass;
    }
    const EngineText text(TessBaseAPIGetUTF8Text(engine_));
    pass.text = text ? text.get() : "";
    pass.words = ReadWords(engine_);
    TessBaseAPIClear(engine_);
    pass.status = "OK";
    return pass;
}

}  // namespace tillora
