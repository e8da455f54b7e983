/*
 * Turns timer ticks into amounts passed to the hooks. A tick parses the region, grabs its pixels,
 * then either reuses the last reading or hands the image to the reader, which answers through a
 * callback. Once OcrBusy is set, each way out must go through TickDone, which alone clears it; an
 * exit that skipped it would stop all later ticks.
 */
#include "capture/ocr_capture.h"

#include <QDir>
#include <QImage>

#include "capture/screen_grab.h"
#include "platform/screen_capture.h"
#include "util/log.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {

std::optional<ScreenRegion> ParseOcrRegion(const std::string& text) {
    int fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string field = GetSplitStr(text, ',', i);
        if (!IsIntStr(field)) return std::nullopt;
        fields[i] = std::stoi(field);
    }
    // "10,20,300,40" passes; "10,20,300,40,5" fails on its fifth field, "10,20,0,40" on its width.
    if (!GetSplitStr(text, ',', 4).empty() || fields[2] <= 0 || fields[3] <= 0) {
        return std::nullopt;
    }
    return ScreenRegion{fields[0], fields[1], fields[2], fields[3]};
}

OcrCapture::OcrCapture(const Settings& para, std::unique_ptr<ScreenCapture> screen,
                       OcrCaptureHooks hooks)
    : scratch_(QDir::tempPath() + "/tillora-ocr-XXXXXX"),
      para_(para),
      screen_(std::move(screen)),
      hooks_(std::move(hooks)) {
    // Only the interval is set here: ticks begin once TimerOcr is started from outside.
    TimerOcr.setInterval(kIntervalMs);
    connect(&TimerOcr, &QTimer::timeout, this, &OcrCapture::TimerOcrTimer);
}

// Defined here because the header only forward-declares ScreenCapture, and unique_ptr needs the
// full type to delete it.
OcrCapture::~OcrCapture() = default;

bool OcrCapture::Wanted(const Settings& para) {
    return para.SpyLdType == "O" && !TrimBlanks(para.OcrRegion).empty();
}

void OcrCapture::TimerOcrTimer() {
    if (hooks_.paraSetOpen() || !hooks_.popWindowExists() || OcrBusy) return;
    if (TrimBlanks(para_.OcrRegion).empty()) return;
    // The region button stores only well-formed regions; a hand-edited one
    // that is not is left alone rather than read at a guessed place.
    const std::optional<ScreenRegion> region = ParseOcrRegion(para_.OcrRegion);
    if (!region) return;
    OcrBusy = true;
    QImage bitmap;
    const std::string captured = CaptureScreenRect(*screen_, region->left, region->top,
                                                   region->width, region->height, bitmap);
    if (captured != "OK") {
        TickDone({"0.00", captured});
        return;
    }
    // A failed reading is not reused, so unchanged pixels are read again until one succeeds.
    if (bitmap == lastCapture_ && lastRead_.status == "OK") {
        TickDone(lastRead_);
        return;
    }
    if (!scratch_.isValid()) {
        TickDone({"0.00", "无法创建临时文件夹【" + scratch_.errorString().toStdString() + "】"});
        return;
    }
    reader_.Read(bitmap, scratch_.filePath("TmpOcrFile.bmp").toStdString(), this,
                 [this, bitmap](const OcrAmount& result) {
                     lastCapture_ = bitmap;
                     lastRead_ = result;
                     TickDone(result);
                 });
}

void OcrCapture::TickDone(const OcrAmount& result) {
    // A failing capture or engine fails every tick alike: log the change only.
    if (result.status != lastStatus_ && result.status != "OK") TryWriteLog("OCR: " + result.status);
    // Storing "OK" too lets the same failure be logged again after a recovery.
    lastStatus_ = result.status;
    // Asked again because the windows may have changed while the reader worked.
    if (result.status == "OK" && !hooks_.paraSetOpen() && hooks_.popWindowExists()) {
        hooks_.sendAmount(result.amount);
    }
    OcrBusy = false;
}

}  // namespace tillora
