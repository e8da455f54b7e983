/*
 * Fills a confirm-style message box with a restart question, reports whether it ended with the OK
 * result, and launches a detached copy of the program.
 */
#include "app/program_restart.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "ui/message_dialog.h"
#include "widgets/flat_button.h"

namespace tillora {

void SetUpRestartQuestion(MessageDialog& box, const QString& notice) {
    box.IsConfirm = true;
    box.SetTitle(QStringLiteral("重启后生效"));
    box.SetText(notice);
    box.BtnOk->setText(QStringLiteral("立即重启(&R)"));
    box.BtnCancel->setText(QStringLiteral("稍后(&L)"));
}

bool AskRestart(const std::string& notice, QWidget* parent) {
    MessageDialog box(parent);
    SetUpRestartQuestion(box, QString::fromStdString(notice));
    return box.exec() == MessageDialog::kModalOk;
}

std::string StartProgramAgain(const QString& programFile) {
    // The first argument is the program's own name, which startDetached supplies again itself;
    // passing it on would hand the new run an extra argument.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (QProcess::startDetached(programFile, args)) return "OK";
    return "程序未能重新启动，请手动启动 " + programFile.toStdString();
}

}  // namespace tillora
