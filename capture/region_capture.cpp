#include "capture/region_capture.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "capture/ocr_reader.h"
#include "capture/region_picker.h"
#include "capture/screen_grab.h"
#include "platform/screen_capture.h"

namespace tillora {
namespace {

const char kSnapFileName[] = "SnapRegion_tmp.bmp";
// Time for the screen to show what lay under the program's windows.
constexpr int kHideSettleMs = 100;

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program's own windows minimised out of the way of the snapshot, and
// back afterwards. Minimised, not hidden: hiding a dialog would end its
// modal run (the settings window that asked for the region).
class MinimisedWindows {
public:
    MinimisedWindows() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->isMinimized()) continue;
            minimised_.emplace_back(window);
            window->showMinimized();
        }
    }
    ~MinimisedWindows() {
        for (const QPointer<QWidget>& window : minimised_) {
            if (window) window->showNormal();
        }
    }
    MinimisedWindows(const MinimisedWindows&) = delete;
    MinimisedWindows& operator=(const MinimisedWindows&) = delete;

private:
    std::vector<QPointer<QWidget>> minimised_;
};

}  // namespace

// Region is filled whenever a region was picked; the caller keeps it only
// when a positive amount was read in it (Amount above 0.00). The picker has
// no owner: its caller's window is minimised meanwhile, and window managers
// hide what a minimised window owns.
RegionCapture PickRegionAndRead(QWidget* /*parent*/, const QString& appDir) {
    RegionCapture result;
    const QString imageFile = QDir(appDir).filePath(kSnapFileName);
    QImage snapshot;
    std::string grabbed;
    {
        MinimisedWindows minimised;
        Wait(kHideSettleMs);
        grabbed = CaptureFullScreen(*CreateScreenCapture(), snapshot);
        if (grabbed == "OK") {
            RegionPicker picker(snapshot);
            picker.OutFile = imageFile;
            if (picker.exec() == QDialog::Accepted) {
                result.Picked = true;
                result.Region = picker.RegionText();
            }
        }
    }
    if (grabbed != "OK") {
        result.Status = QString::fromStdString(grabbed);
        return result;
    }
    if (!result.Picked) return result;
    if (QFile::exists(imageFile)) result.Image.load(imageFile);
    OcrReader reader;
    const OcrAmount read = ReadAmountAndWait(reader, imageFile.toStdString());
    result.Amount = QString::fromStdString(read.amount);
    result.Status = QString::fromStdString(read.status);
    return result;
}

}  // namespace tillora
