#include "app/floating_window.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "app/core/floating_message.h"
#include "app/main_window.h"
#include "app/menu_look.h"
#include "app/result_look.h"
#include "widgets/bgr_color.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

constexpr int kTopTimerMs = 100;
constexpr int kLeaveWatchMs = 500;
constexpr int kDoubleClickDelayMs = 10;
constexpr double kOpacityMouseOver = 100.0 / 255.0;
constexpr double kOpacityNormal = 150.0 / 255.0;
constexpr int kMouseOverTextBgr = 128;         // dark red
constexpr int kStatusBackgroundBgr = 8421631;  // light red
constexpr int kInfoPixelSize = 29;
constexpr int kAmountPixelSize = 22;
constexpr int kStatusPixelSize = 9;
const char kInfoFace[] = "微软雅黑";
constexpr int kResultLargestPixelSize = 18;
constexpr int kResultSmallestPixelSize = 9;

// The picture at the left: the program's mark, a light-blue tile with "¥".
QPixmap LogoPicture() {
    QPixmap picture(FloatingWindow::kLogoWidth, FloatingWindow::kHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(BgrColor(16764778));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 48, 48), 10, 10);
    painter.setPen(Qt::white);
    painter.setFont(UiFont("Verdana", 30, true));
    painter.drawText(QRect(8, 8, 48, 48), Qt::AlignCenter, QStringLiteral("¥"));
    return picture;
}

}  // namespace

FloatingWindow::FloatingWindow(Settings& para, MainWindow& mainForm)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      para_(para),
      mainForm_(mainForm) {
    setObjectName("FloatingWindow");
    setWindowTitle(QStringLiteral("Tillora-Pop"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    ImLogo = new QLabel(this);
    ImLogo->setGeometry(0, 0, kLogoWidth, kHeight);
    ImLogo->setPixmap(LogoPicture());
    lbInfo = new QLabel(QStringLiteral("0.00"), this);
    lbInfo->setGeometry(kLogoWidth, 0, kWidth - kLogoWidth, kHeight);
    lbInfo->setAlignment(Qt::AlignCenter);
    lbInfo->setFont(UiFont(kInfoFace, kInfoPixelSize));
    SetLabelLook(kInfoPixelSize, Qt::black, Qt::transparent);
    for (QWidget* control : {static_cast<QWidget*>(ImLogo), static_cast<QWidget*>(lbInfo)}) {
        control->installEventFilter(this);
    }

    Menu = new PopupMenu(this);
    ApplyMainMenuLook(*Menu);
    Menu->addAction(QStringLiteral("显示主界面(&V)"), this, [this] { ShowMainWindow(); });
    Menu->addAction(QStringLiteral("隐藏主界面(&H)"), this, [this] { mainForm_.showMinimized(); });
    Menu->addSeparator();
    Menu->addAction(QStringLiteral("退出软件(&E)"), this, [this] { mainForm_.ExitClick(); });

    TimerTop.setInterval(kTopTimerMs);
    Timer1.setInterval(kLeaveWatchMs);
    TimerDbClk.setInterval(kDoubleClickDelayMs);
    TimerDbClk.setSingleShot(true);
    TimerResult.setInterval(kResultShownMs);
    TimerResult.setSingleShot(true);
    connect(&TimerResult, &QTimer::timeout, this, &FloatingWindow::EndResult);
    connect(&TimerTop, &QTimer::timeout, this, &FloatingWindow::TimerTopTimer);
    connect(&Timer1, &QTimer::timeout, this, &FloatingWindow::Timer1Timer);
    connect(&TimerDbClk, &QTimer::timeout, this, &FloatingWindow::ShowMainWindow);

    if (HalfTransMode()) SetHalfTrans(false);
}

void FloatingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.right() + 1 - width() - kScreenMargin, area.top() + kScreenMargin);
    }
    TimerTop.start();
}

void FloatingWindow::SetLabelLook(int pixelSize, const QColor& textColor,
                                  const QColor& background) {
    QFont font = lbInfo->font();
    font.setPixelSize(pixelSize);
    lbInfo->setFont(font);
    QPalette look = lbInfo->palette();
    look.setColor(QPalette::WindowText, textColor);
    look.setColor(QPalette::Window, background);
    lbInfo->setPalette(look);
    lbInfo->setAutoFillBackground(background != Qt::transparent);
}

void FloatingWindow::HandleMessage(int wParam, const std::string& text) {
    const FloatingMessageResult result = HandleFloatingMessage(para_, wParam, text);
    switch (result.action) {
        case FloatingMessageResult::Action::ShowAmount:
        case FloatingMessageResult::Action::ShowStatus:
            if (hold_.Admit(result, para_)) {
                TimerResult.stop();
                ShowDisplay(result);
            }
            break;
        case FloatingMessageResult::Action::ShowMainWindow:
            ShowMainWindow();
            break;
        case FloatingMessageResult::Action::None:
            break;
    }
}

void FloatingWindow::ShowDisplay(const FloatingMessageResult& display) {
    lbInfo->setWordWrap(false);
    if (display.action == FloatingMessageResult::Action::ShowStatus) {
        SetLabelLook(kStatusPixelSize, Qt::white, BgrColor(kStatusBackgroundBgr));
    } else {
        SetLabelLook(kAmountPixelSize, Qt::black, Qt::transparent);
    }
    lbInfo->setText(QString::fromStdString(display.labelText));
}

void FloatingWindow::ShowResult(const CollectionResult& result) {
    const QString text = QString::fromStdString(result.text);
    const auto [textColor, background] = ResultColors(result.tone);
    lbInfo->setWordWrap(true);
    const QRect box = lbInfo->contentsRect().adjusted(2, 2, -2, -2);
    SetLabelLook(FittingPixelSize(lbInfo->font(), text, box, kResultLargestPixelSize,
                                  kResultSmallestPixelSize),
                 textColor, background);
    lbInfo->setText(text);
    hold_.Start();
    TimerResult.start();
}

void FloatingWindow::EndResult() {
    if (const auto display = hold_.End()) {
        ShowDisplay(*display);
        return;
    }
    // Nothing was asked since the start: the window's first look.
    ShowDisplay({FloatingMessageResult::Action::ShowAmount, "0.00"});
}

void FloatingWindow::ShowMainWindow() {
    mainForm_.showNormal();
    if (mainForm_.isActiveWindow()) return;
    mainForm_.BringMainToFront();
    if (WantsCollectOnShowMain(para_, mainForm_.DisplayText())) {
        mainForm_.CollectWithDialog(para_.CurAmount);
    }
}

void FloatingWindow::SetHalfTrans(bool active) {
    halfActive_ = active;
    setWindowOpacity(active ? kOpacityMouseOver : kOpacityNormal);
}

void FloatingWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!HalfTransMode()) return;
    QPalette look = lbInfo->palette();
    look.setColor(QPalette::WindowText, BgrColor(kMouseOverTextBgr));
    lbInfo->setPalette(look);
    SetHalfTrans(true);
    Timer1.start();
}

void FloatingWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!HalfTransMode()) return;
    QPalette look = lbInfo->palette();
    look.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    lbInfo->setPalette(look);
    SetHalfTrans(false);
}

void FloatingWindow::Timer1Timer() {
    // A leave the window system did not report (fast moves) ends the
    // mouse-over state all the same.
    if (halfActive_ && !frameGeometry().contains(QCursor::pos())) {
        QEvent leave(QEvent::Leave);
        leaveEvent(&leave);
    }
    if (!halfActive_) Timer1.stop();
}

void FloatingWindow::TimerTopTimer() {
    if (!isActiveWindow() && isVisible()) raise();
}

bool FloatingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ImLogo && watched != lbInfo) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                PopMenuAt(mouse->globalPosition().toPoint());
                return true;
            }
            if (mouse->button() == Qt::LeftButton) FormMouseDown(mouse->globalPosition().toPoint());
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (watched == ImLogo && !dragging_ &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                PopMenuAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            dragging_ = false;
            return false;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) DragTo(mouse->globalPosition().toPoint());
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) TimerDbClk.start();
            return true;
        default:
            return false;
    }
}

void FloatingWindow::FormMouseDown(const QPoint& globalPos) {
    dragging_ = false;
    dragOffset_ = globalPos - pos();
}

void FloatingWindow::DragTo(const QPoint& globalPos) {
    const QPoint target = globalPos - dragOffset_;
    if (!dragging_ && (target - pos()).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    dragging_ = true;
    move(target);
}

void FloatingWindow::PopMenuAt(const QPoint& globalPos) {
    Menu->popup(globalPos);
}

}  // namespace tillora
