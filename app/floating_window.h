#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/core/collection_result.h"
#include "settings/settings.h"

class QLabel;

namespace tillora {

class PopupMenu;
class MainWindow;

// The small floating window over the POS program: shows the current amount
// (and keeps it as CurAmount) or a status text, brings the main window up on
// a double click, its menu or the hot key. Frameless, always on top, no
// taskbar entry.
class FloatingWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 64;
    static constexpr int kScreenMargin = 16;
    static constexpr int kLogoWidth = 64;

    FloatingWindow(Settings& para, MainWindow& mainForm);

    // WM_POPINFO, handled synchronously: -1 amount, -2 "ShowMain", -3 status.
    void HandleMessage(int wParam, const std::string& text);
    // A collection's ending, for kResultShownMs; then the amount (or status)
    // asked for meanwhile comes back. A new amount ends it at once.
    void ShowResult(const CollectionResult& result);
    bool ShowingResult() const { return hold_.Holding(); }
    void ShowMainWindow();
    void SetHalfTrans(bool active);
    bool HalfActive() const { return halfActive_; }

    QLabel* ImLogo;
    QLabel* lbInfo;
    PopupMenu* Menu;
    QTimer TimerTop;
    QTimer Timer1;
    QTimer TimerDbClk;
    QTimer TimerResult;

protected:
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HalfTransMode() const { return para_.PopFormHalfTran == "Y"; }
    void FormMouseDown(const QPoint& globalPos);
    void DragTo(const QPoint& globalPos);
    void PopMenuAt(const QPoint& globalPos);
    void Timer1Timer();
    void TimerTopTimer();
    void SetLabelLook(int pixelSize, const QColor& textColor, const QColor& background);
    void ShowDisplay(const FloatingMessageResult& display);
    void EndResult();

    Settings& para_;
    MainWindow& mainForm_;
    ResultHold hold_;
    bool halfActive_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace tillora
