#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace tillora {

// One word the engine read, with the lowest confidence (0–100) of its
// characters.
struct OcrWord {
    std::string text;
    float confidence = 0;
};

struct OcrPass {
    std::string status;  // "OK" or the message
    std::string text;    // the line as read, UTF-8
    std::vector<OcrWord> words;
};

// One Tesseract engine, set up for a single line of an amount. The engine
// is made on the first use and kept for later ones (loading its language
// data is the slow part); a different data path or language makes it anew.
// Not for use from two threads at once.
class TesseractPage {
public:
    TesseractPage() = default;
    ~TesseractPage() { ReleaseEngine(); }
    TesseractPage(const TesseractPage&) = delete;
    TesseractPage& operator=(const TesseractPage&) = delete;

    // Reads a prepared picture (see FrameOcrText). `dataPath` is the
    // folder holding "<language>.traineddata"; empty means the system's.
    OcrPass Recognize(const std::string& dataPath, const std::string& language,
                      const QImage& picture);
    void ReleaseEngine();

    // A second engine, made on first use and kept as long as this one, to
    // read on another thread at the same time as this one.
    TesseractPage& Partner();

private:
    bool EnsureEngine(const std::string& dataPath, const std::string& language);

    std::string dataPath_;
    std::string language_;
    tesseract::TessBaseAPI* engine_ = nullptr;
    std::unique_ptr<TesseractPage> partner_;
};

}  // namespace tillora
