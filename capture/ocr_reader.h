#pragma once

#include <QImage>
#include <QThread>
#include <functional>
#include <string>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"

namespace tillora {

// Reads amounts on a worker thread of its own with one engine that lives as
// long as the reader, so the thread that asks never waits for the engine.
class OcrReader {
public:
    using Done = std::function<void(const OcrAmount&)>;

    OcrReader();
    // Waits for a read in progress; its answer is dropped.
    ~OcrReader();
    OcrReader(const OcrReader&) = delete;
    OcrReader& operator=(const OcrReader&) = delete;

    // On the worker: saves `capture` (unless null) as the BMP file
    // `imagePath`, then runs OcrImageAmount on that file. `done` runs on
    // `receiver`'s thread; not at all when the receiver is gone by then.
    void Read(const QImage& capture, const std::string& imagePath, QObject* receiver, Done done);

private:
    QThread thread_;
    QObject* worker_;
    TesseractPage page_;  // used on the worker thread only
};

// Reads one image file on a worker while the calling thread keeps handling
// its events, and returns the answer.
OcrAmount ReadAmountAndWait(OcrReader& reader, const std::string& imagePath);

}  // namespace tillora
