#include "settings_ui/settings_window_services.h"

#include <QFileDialog>
#include <QPrinterInfo>
#include <QSerialPortInfo>

#include "print/receipt_printer.h"
#include "ui/message_dialog.h"
#include "ui/system_message_box.h"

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
std::vector<std::string> PresentSerialPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString name =
            port.portName().startsWith("COM") ? port.portName() : port.systemLocation();
        names.push_back(name.toStdString());
    }
    return names;
}

}  // namespace

SettingsWindowServices DefaultSettingsWindowServices(Settings& para) {
    SettingsWindowServices services;
    services.para = &para;
    services.printReceipt = [](const std::vector<std::string>& request, const Settings& settings) {
        return PrintReceipt(request, settings);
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
