/*
 * Builds the table of callables through which the settings window reaches the system, with two
 * local functions that turn Qt's printer and port lists into plain strings. The table keeps a
 * pointer to the caller's Settings, so that record must outlive it. Members not assigned here keep
 * their header defaults: login, bill list and line printing work at once, while collectPayment,
 * captureRegion and showMain stay empty until a caller sets them.
 */
#include "settings_ui/settings_window_services.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPrinterInfo>
#include <QSerialPortInfo>

#include "print/receipt_printer.h"
#include "settings_ui/setup_checks.h"
#include "sound/wav_player.h"
#include "ui/message_dialog.h"
#include "ui/system_message_box.h"
#include "util/autostart.h"

namespace tillora {
namespace {

std::vector<std::string> InstalledPrinters() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

// Windows names its ports COM<n>; elsewhere the device path is what opens one.
// The device is what the owner recognises: "USB-Serial Controller (Prolific)".
std::vector<SerialPortEntry> PresentSerialPorts() {
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString name =
            port.portName().startsWith("COM") ? port.portName() : port.systemLocation();
        QString device = port.description();
        // The maker is added only if the description lacks it: "Prolific USB-to-Serial" from
        // Prolific stays as it is. With no description the result is " (Prolific)", and the trim
        // below removes the leading space.
        if (!port.manufacturer().isEmpty() && !device.contains(port.manufacturer())) {
            device += QStringLiteral(" (") + port.manufacturer() + QStringLiteral(")");
        }
        ports.push_back({name.toStdString(), device.trimmed().toStdString()});
    }
    return ports;
}

}  // namespace

SettingsWindowServices DefaultSettingsWindowServices(Settings& para) {
    SettingsWindowServices services;
    services.para = &para;
    services.printReceipt = [](const std::vector<std::string>& request, const Settings& settings) {
        return PrintReceipt(request, settings);
    };
    services.playTestSound = [] {
        // The player lives only for this call, so the announcement has to be over when
        // PlayTestAnnouncement returns.
        const std::unique_ptr<WavPlayer> player = CreateSystemWavPlayer();
        return PlayTestAnnouncement(*player);
    };
    services.autostartOn = AutostartOn;
    services.setAutostart = [](bool on) {
        return SetAutostart(on, QCoreApplication::applicationFilePath().toStdString()).status;
    };
    services.listPrinters = InstalledPrinters;
    services.listSerialPorts = PresentSerialPorts;
    services.showInfo = [](const QString& text) { ShowInfoMessage(text); };
    services.confirm = [](const QString& text) { return AskConfirmation(text); };
    services.showError = [](const QString& text) { SystemInfoBox(text); };
    services.askExportFile = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出账单"), suggested,
                                            QStringLiteral("CSV (*.csv)"));
    };
    return services;
}

}  // namespace tillora
