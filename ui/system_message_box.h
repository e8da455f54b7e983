#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tillora {

// The system message box: `flags` are the Windows style bits (buttons, icon,
// default button, see app/system_message_box_flags.h); returns the answer code
// (kIdOk, kIdCancel, ...). Owned by the active window.
int SystemMessageBox(const QString& text, unsigned flags, const QString& caption);

// Caption "提示", information icon, one OK button.
void SystemInfoBox(const QString& text);

// Caption "确认", question icon, OK and Cancel with Cancel as default; true
// unless the user chose Cancel (Esc and the close box are Cancel).
bool SystemConfirmBox(const QString& text);

// The box SystemMessageBox shows, not yet shown (the gallery draws it). The answer
// code of the clicked button is read with SystemMessageBoxAnswer.
std::unique_ptr<QMessageBox> MakeSystemMessageBox(const QString& text, unsigned flags,
                                                  const QString& caption, QWidget* owner);
int SystemMessageBoxAnswer(const QMessageBox& box);

}  // namespace tillora
