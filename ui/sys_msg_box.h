#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tillora {

// The system message box: `flags` are the Windows style bits (buttons, icon,
// default button, see app/sys_msg_box_flags.h); returns the answer code
// (kIdOk, kIdCancel, ...). Owned by the active window.
int SysMsgBox(const QString& text, unsigned flags, const QString& caption);

// Caption "提示", information icon, one OK button.
void SysMsgInfo(const QString& text);

// Caption "确认", question icon, OK and Cancel with Cancel as default; true
// unless the user chose Cancel (Esc and the close box are Cancel).
bool SysMsgConfirm(const QString& text);

// The box SysMsgBox shows, not yet shown (the gallery draws it). The answer
// code of the clicked button is read with SysMsgBoxAnswer.
std::unique_ptr<QMessageBox> MakeSysMsgBox(const QString& text, unsigned flags,
                                           const QString& caption, QWidget* owner);
int SysMsgBoxAnswer(const QMessageBox& box);

}  // namespace tillora
