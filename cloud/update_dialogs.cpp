/*
 * Lets an update check run on a worker thread while its download dialog stays on the UI thread.
 * CheckProgramUpdateOffUiThread starts the worker and spins an event loop; that loop is what
 * serves the call by which Run moves the dialog over from the worker.
 */
#include "cloud/update_dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <thread>

#include "cloud/update_progress_dialog.h"

namespace tillora {

ProgressDialogDownloader::ProgressDialogDownloader(UpdateJobSettings settings, QWidget* parent)
    : settings_(std::move(settings)), parent_(parent) {}

std::string ProgressDialogDownloader::RunDialog(const UpdateDownloadRequest& request) {
    UpdateProgressDialog form(settings_, parent_);
    form.CmdLine = request.cmdLine;
    form.AccountNo = request.accountNo;
    form.BgColor = request.bgColor;
    form.DownloadProcedure = request.downloadProc;
    form.exec();
    return form.UpdResult;
}

std::string ProgressDialogDownloader::Run(const UpdateDownloadRequest& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return kDownloadFailed;  // the program is ending
    // A blocking queued call to the caller's own thread would deadlock, so the UI thread opens the
    // dialog directly. From other threads the call waits for the dialog to end, which keeps the
    // captured references valid.
    if (QThread::currentThread() == app->thread()) return RunDialog(request);
    std::string result;
    QMetaObject::invokeMethod(
        app, [this, &request, &result] { result = RunDialog(request); },
        Qt::BlockingQueuedConnection);
    return result;
}

UpdateCheckResult CheckProgramUpdateOffUiThread(ProgramUpdateCheck& check, std::uint32_t color,
                                                const std::string& userNo) {
    QEventLoop loop;
    UpdateCheckResult result;
    std::thread worker([&] {
        // An exception must not leave the thread: it would end the program.
        try {
            result = check.CheckProgramUpdate(color, userNo);
        } catch (const std::exception& e) {
            result.status = *e.what() ? e.what() : "未知错误";
        } catch (...) {
            result.status = "未知错误";
        }
        // Queued, so a worker that finishes before exec starts still ends the loop; a direct quit
        // would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The check's own windows (the download dialog) take input; others wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // `result` may be read only after the join.
    worker.join();
    return result;
}

}  // namespace tillora
