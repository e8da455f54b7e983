#pragma once

#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/ocr_reader.h"
#include "settings/settings.h"

namespace tillora {

class ScreenCapture;

// What the OCR timer needs of the main window.
struct OcrCaptureHooks {
    std::function<bool()> popWindowExists;
    std::function<void(const std::string& amount)> sendAmount;  // WM_POPINFO -1
    std::function<bool()> paraSetOpen;                          // the settings window is open
};

// Region text "left,top,width,height" as four integers with a positive
// width and height; nothing for anything else.
struct ScreenRegion {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
std::optional<ScreenRegion> ParseOcrRegion(const std::string& text);

// Amount capture by OCR: every 1.5 s the region of the POS screen named by
// the setting OcrRegion is copied (on this thread, a few milliseconds) and
// read on the reader's worker; the amount goes to the floating window.
// Ticks never overlap, and do nothing while the settings window is open.
// A region whose pixels have not changed since the last reading is not
// read again: its amount is sent again. The copy is kept as
// "TmpOcrFile.bmp" in a folder of this process's own in the system's
// temporary folder.
class OcrCapture : public QObject {
public:
    static constexpr int kIntervalMs = 1500;

    OcrCapture(const Settings& para, std::unique_ptr<ScreenCapture> screen, OcrCaptureHooks hooks);
    ~OcrCapture() override;

    // Whether the settings ask for OCR capture: mode "O" and a region.
    static bool Wanted(const Settings& para);

    void TimerOcrTimer();

    QTimer TimerOcr;
    bool OcrBusy = false;

private:
    void TickDone(const OcrAmount& result);

    QTemporaryDir scratch_;
    QImage lastCapture_;  // the region as last read, and what it gave
    OcrAmount lastRead_;
    const Settings& para_;
    std::unique_ptr<ScreenCapture> screen_;
    OcrCaptureHooks hooks_;
    OcrReader reader_;
    std::string lastStatus_ = "OK";
};

}  // namespace tillora
