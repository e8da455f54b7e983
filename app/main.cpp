// tillora: the cash-desk payment assistant.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/app_data.h"
#include "app/app_services.h"
#include "app/instance/instance_channel.h"
#include "app/main_window.h"
#include "app/off_ui_thread.h"
#include "app/program_restart.h"
#include "app/shipped_fonts.h"
#include "app/single_instance.h"
#include "config/service_config.h"
#include "ui/system_message_box.h"
#include "util/app_path.h"

namespace {

// Qt's own texts (standard buttons, file dialogs) in Chinese, from the
// system's Qt translations (Debian: qt6-translations-l10n) or, beside the
// program, a "translations" folder; English stays when neither has them.
// Month and day names (calendars, file dates) follow the same locale.
void LoadQtChinese(QTranslator& translator) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString beside = QCoreApplication::applicationDirPath() + "/translations";
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), beside}) {
        if (translator.load(chinese, "qtbase", "_", folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Taken now: an update renames the running file away.
    const QString programFile = QString::fromStdString(tillora::ExecutableFile());
    QTranslator qtChinese;
    LoadQtChinese(qtChinese);
    // The main window ends the program itself (the floating window stays).
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf("--app-dir"); at > 0 && at + 1 < args.size()) {
        tillora::SetAppPath(args[at + 1].toStdString());
    }
    QApplication::setApplicationName(tillora::kAppTitle);
    tillora::LoadShippedFonts(QApplication::applicationDirPath() + "/fonts");

    // Let go before a restart: the new instance must be able to take it.
    std::optional<tillora::InstanceChannel> channel(std::in_place, tillora::kAppTitle);
    if (tillora::CheckSingleInstance(tillora::kAppTitle, *channel)) return 0;
    const tillora::ServiceConfigLoad config = tillora::CurrentServiceConfig();
    if (config.status != "OK") {
        tillora::SystemInfoBox(QString::fromStdString(config.status));
        return 1;
    }

    bool restart = false;
    const auto startAgain = [&channel, &programFile] {
        channel.reset();
        const std::string started = tillora::StartProgramAgain(programFile);
        if (started != "OK") tillora::SystemInfoBox(QString::fromStdString(started));
    };
    int exitCode = 0;
    {
        tillora::AppData dataModule;
        tillora::MainWindowServices services = tillora::MakeAppServices(dataModule);
        services.restartProgram = [&restart] { restart = true; };
        tillora::MainWindow mainForm(std::move(services));
        dataModule.SetDialogParent(&mainForm);
        QObject::connect(&dataModule, &tillora::AppData::CollectionEnded, &mainForm,
                         &tillora::MainWindow::ShowCollectionResult);
        QObject::connect(&*channel, &tillora::InstanceChannel::MainCmd, &mainForm,
                         &tillora::MainWindow::MainCmd);
        mainForm.show();
        exitCode = QApplication::exec();
        // After an update the new version takes over.
        restart = restart || mainForm.RestartWanted();
        // Start-up work cut short by the exit may still run: end without
        // tearing down what it uses (std::_Exit: MinGW has no quick_exit, and
        // no exit handler needs to run).
        if (tillora::OffUiWorkAbandoned()) {
            if (restart) startAgain();
            std::fflush(nullptr);
            std::_Exit(exitCode);
        }
    }
    // The windows, ports, hook and hot key are released by now.
    if (restart) startAgain();
    return exitCode;
}
