// tillora: the cash-desk payment assistant.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app/app_data.h"
#include "app/app_services.h"
#include "app/instance/instance_channel.h"
#include "app/main_window.h"
#include "app/off_ui_thread.h"
#include "app/shipped_fonts.h"
#include "app/single_instance.h"
#include "config/service_config.h"
#include "ui/system_message_box.h"
#include "util/app_path.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The main window ends the program itself (the floating window stays).
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf("--app-dir"); at > 0 && at + 1 < args.size()) {
        tillora::SetAppPath(args[at + 1].toStdString());
    }
    QApplication::setApplicationName(tillora::kAppTitle);
    tillora::LoadShippedFonts(QApplication::applicationDirPath() + "/fonts");

    tillora::InstanceChannel channel(tillora::kAppTitle);
    if (tillora::CheckSingleInstance(tillora::kAppTitle, channel)) return 0;
    const tillora::ServiceConfigLoad config = tillora::CurrentServiceConfig();
    if (config.status != "OK") {
        tillora::SystemInfoBox(QString::fromStdString(config.status));
        return 1;
    }

    tillora::AppData dataModule;
    tillora::MainWindow mainForm(tillora::MakeAppServices(dataModule));
    dataModule.SetDialogParent(&mainForm);
    QObject::connect(&channel, &tillora::InstanceChannel::MainCmd, &mainForm,
                     &tillora::MainWindow::MainCmd);
    mainForm.show();
    const int exitCode = QApplication::exec();
    // Start-up work cut short by the exit may still run: end without
    // tearing down what it uses (std::_Exit: MinGW has no quick_exit, and
    // no exit handler needs to run).
    if (tillora::OffUiWorkAbandoned()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
