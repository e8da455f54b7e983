#pragma once

#include <QObject>
#include <string>

#include "settings/settings_record.h"

class QWidget;

namespace tillora {

// The application data module: lives for the whole run, owns the one
// settings record and the collect operation every payment screen uses.
class TDmReVav : public QObject {
    Q_OBJECT
public:
    explicit TDmReVav(QObject* parent = nullptr);

    // The settings record every window reads and writes in place.
    TReVavPara ReVavPara;

    // The program's version text (kVersionText).
    static const char* VersionText();

    // Runs one payment command ("AliBarcodePay", "CheckPay", "ClearPay") for
    // the pay type behind its modal progress dialog, then announces and
    // prints as the settings ask. `amount` and `orderNo` are updated on
    // success (the order amount, the server's order number). A failure is
    // shown with SkMsgInfo (nothing for an empty message) and answers false.
    // Call on the UI thread; the dialogs keep the windows blocked meanwhile.
    bool CollectPayment(const std::string& payType, const std::string& command,
                        const std::string& customerCode, std::string& amount,
                        std::string& orderNo);

    // Parent of the payment dialogs (centred on it); the active window when null.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

private:
    QWidget* dialogParent_ = nullptr;
};

}  // namespace tillora
