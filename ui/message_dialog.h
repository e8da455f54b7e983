#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QFrame;

namespace tillora {

class FramedWindow;
class IconButton;

// The program's own message dialog: information (one "确定(&O)") or
// confirmation ("确定(&O)" and the highlighted, focused "取消(&C)"). Esc and
// the title bar's close button answer like "取消(&C)".
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModalOk = 1;
    static constexpr int kModalCancel = 2;

    explicit MessageDialog(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetText(const QString& text);
    bool IsConfirm = false;

    FramedWindow* Frame;
    QFrame* Panel1;
    QLabel* ImInfo;
    QLabel* ImConfirm;
    QLabel* LbInfo;
    IconButton* BtnOk;
    IconButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    bool FormKeyDown(int key);
};

// Shows the dialog modally over `parent` (the active window when null) and
// answers true when it was closed with "确定(&O)".
bool ShowMessageDialog(bool isConfirm, const QString& title, const QString& text,
                       QWidget* parent = nullptr);
// "提示信息" with one button.
void ShowInfoMessage(const QString& text, QWidget* parent = nullptr);
// "确认信息"; true for "确定(&O)".
bool AskConfirmation(const QString& text, QWidget* parent = nullptr);

}  // namespace tillora
