#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "cloud/update_job.h"

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace tillora {

class ImagePanel;

// The update download dialog: no border, no buttons; 200 ms after it shows
// it runs the download and install on a worker thread, shows its progress,
// and closes by itself (Accepted on "OK" or a foreign command, Rejected on a
// failure). The caller reads UpdResult.
class UpdateProgressDialog : public QDialog {
    Q_OBJECT
public:
    UpdateProgressDialog(UpdateJobSettings settings, QWidget* parent = nullptr);
    ~UpdateProgressDialog() override;

    std::string CmdLine;
    long AccountNo = 0;
    std::uint32_t BgColor = 0;  // 0xRRGGBB
    DownloadProc DownloadProcedure;
    std::string UpdResult;

    // The controls, named as the window's parts.
    ImagePanel* PnMainBg;
    QLabel* LbInfo;
    QLabel* PView;
    QWidget* Panel2;
    QProgressBar* Pbar;
    QTimer* Timer1;

public slots:
    void reject() override;  // Escape cannot end the work half-way

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class View;

    void Timer1Timer();
    void WorkDone(const std::string& result);

    UpdateJobSettings settings_;
    std::thread worker_;
    std::atomic<bool> working_{false};
};

}  // namespace tillora
