// tillora: the cash-desk payment assistant.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/app_data.h"
#include "app/app_services.h"
#include "app/instance/instance_channel.h"
#include "app/main_window.h"
#include "app/off_ui_thread.h"
#include "app/program_restart.h"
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

    // Let go before a restart: the new instance must be able to take it.
    std::optional<tillora::InstanceChannel> channel(std::in_place, tillora::kAppTitle);
    if (tillora::CheckSingleInstance(tillora::kAppTitle, *channel)) return 0;
    const tillora::ServiceConfigLoad config = tillora::CurrentServiceConfig();
    if (config.status != "OK") {
        tillora::SystemInfoBox(QString::fromStdString(config.status));
        return 1;
    }

    bool restart = false;
    const auto startAgain = [&channel] {
        channel.reset();
        const std::string started = tillora::StartProgramAgain();
        if (started != "OK") tillora::SystemInfoBox(QString::fromStdString(started));
    };
    int exitCode = 0;
    {
        tillora::AppData dataModule;
        tillora::MainWindowServices services = tillora::MakeAppServices(dataModule);
        services.restartProgram = [&restart] { restart = true; };
        tillora::MainWindow mainForm(std::move(services));
        dataModule.SetDialogParent(&mainForm);
        QObject::connect(&*channel, &tillora::InstanceChannel::MainCmd, &mainForm,
                         &tillora::MainWindow::MainCmd);
        mainForm.show();
        exitCode = QApplication::exec();
        // Start-up work cut short by the exit may still run: end without
        // tearing down what it uses.
        if (tillora::OffUiWorkAbandoned()) {
            if (restart) startAgain();
            std::fflush(nullptr);
            std::quick_exit(exitCode);
        }
    }
    // The windows, ports, hook and hot key are released by now.
    if (restart) startAgain();
    return exitCode;
}
