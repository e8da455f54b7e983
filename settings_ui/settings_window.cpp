/*
 * Builds the settings dialog in code, switches between its four pages and handles showing, the
 * border and dragging. The constructor creates the controls through FormCreate, while lists,
 * stored values and the menu wait for the first show, where FormShow fills them in a fixed order.
 * A menu click finds its page by comparing captions, and ShowPage then lays the page out with or
 * without the bottom bar. The page order in pages_ matters, because ShowPage and the setup checks
 * address pages by index.
 */
#include "settings_ui/settings_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWindow>

#include "capture/serial_link.h"
#include "settings_ui/bill_grid.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window_layout.h"
#include "settings_ui/setup_checks.h"
#include "ui/button_grid.h"
#include "ui/button_grid_setup.h"
#include "ui/form_font.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"

namespace tillora {
namespace {

using namespace settings_layout;

constexpr int kLeftWidth = 180;
constexpr int kBottomHeight = 50;
const QColor kLeftColor(62, 70, 86);

// Each line is "key=caption". QvpLeftFunClick matches the caption with those in pages_, so a
// caption changed in one place only leaves its menu entry dead. FormShow uses the key BPara_Rpt to
// open on the bill page.
const std::vector<std::string> kMenuLines = {"BPara_base=基本信息", "BPara_Zf=支付设置",
                                             "BPara_adv=高级设置", "BPara_Rpt=账单查询"};

QLabel* AddHeading(QWidget* page, const QString& text, int y) {
    QLabel* heading = AddLabel(page, text, 20, y, 300);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// The length limit counts UTF-16 units and cuts text set from code as well as typed text.
QLineEdit* MakeEdit(QWidget* page, int y, int maxLength) {
    auto* edit = Place(new QLineEdit(page), kFieldX, y);
    edit->setMaxLength(maxLength);
    return edit;
}

// The empty default lets a combo be placed before its list is known, as for the ports and
// printers, which depend on the machine.
KeyCombo* MakeCombo(QWidget* page, int y, const std::vector<KeyCaption>& items = {}) {
    auto* combo = Place(new KeyCombo(page), kFieldX, y);
    combo->SetItems(items);
    return combo;
}

// A plain child widget does not paint its background by itself, so without the auto fill the white
// palette colour would have no effect.
QWidget* MakePage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, Qt::white);
    page->setPalette(colours);
    return page;
}

}  // namespace

// para_ refers to the object services_.para points to, so that pointer must be set and the record
// must outlive the window. It is bound through the member, since the parameter has been moved from
// by then; this works because services_ is declared before para_.
SettingsWindow::SettingsWindow(SettingsWindowServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), para_(*services_.para) {
    FormCreate();
}

// Defined here because the header only declares SerialLink and DisplayTotalWatch, and the
// unique_ptr members need the complete types to delete them.
SettingsWindow::~SettingsWindow() = default;

// Creation order matters: the pages take PageControl1 as their parent, BuildSetupChecks adds to
// finished pages, and ShowPage needs both the stack and PanelBottom.
void SettingsWindow::FormCreate() {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tillora-参数设置"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    PanelLeft = new QFrame(this);
    // The panels keep one pixel clear on the window's edges, so the border drawn by paintEvent
    // stays visible: 543 - 2 gives a height of 541.
    PanelLeft->setGeometry(1, 1, kLeftWidth, kClientHeight - 2);
    PanelLeft->setAutoFillBackground(true);
    QPalette leftColours = PanelLeft->palette();
    leftColours.setColor(QPalette::Window, kLeftColor);
    leftColours.setColor(QPalette::WindowText, Qt::white);
    PanelLeft->setPalette(leftColours);
    PanelLeftTop = new QFrame(PanelLeft);
    PanelLeftTop->setGeometry(0, 0, kLeftWidth, 120);
    // QLabel lets mouse presses pass up to its parent, so a drag that starts on the title or
    // version text reaches this filter too.
    PanelLeftTop->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("Tillora V1"), PanelLeftTop);
    Label1->setGeometry(20, 36, 140, 30);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    LAppVersion = new QLabel(PanelLeftTop);
    LAppVersion->setGeometry(20, 76, 140, 20);
    PageMenu = new ButtonGrid(PanelLeft);
    PageMenu->setGeometry(0, 130, kLeftWidth, 5 * 44);
    connect(PageMenu, &ButtonGrid::Click, this, &SettingsWindow::QvpLeftFunClick);

    auto* panel2 = new QWidget(this);
    // The right side starts at x = 181 and is 848 - 180 - 2 = 666 wide. Its last column is 846,
    // which leaves column 847 to the border.
    panel2->setGeometry(kLeftWidth + 1, 1, kClientWidth - kLeftWidth - 2, kClientHeight - 2);
    panel2->setAutoFillBackground(true);
    QPalette whiteColours = panel2->palette();
    whiteColours.setColor(QPalette::Window, Qt::white);
    panel2->setPalette(whiteColours);
    Frame = new FramedWindow(panel2);
    Frame->setGeometry(0, 0, panel2->width(), FramedWindow::kBarHeight);
    Frame->SetCaption(QStringLiteral("Tillora-Win版"));
    Frame->SetExBtnClose(true);
    Frame->SetExBtnMax(false);
    Frame->SetExBtnMin(false);
    Frame->SetExBtnMore(false);
    PageControl1 = new QStackedWidget(panel2);
    PanelBottom = new QFrame(panel2);
    PanelBottom->setGeometry(0, panel2->height() - kBottomHeight, panel2->width(), kBottomHeight);
    BtnSet =
        MakeButton(PanelBottom, QStringLiteral("保存更改(&S)"), panel2->width() - 150, 10, 120, 30);
    connect(BtnSet, &QAbstractButton::clicked, this, &SettingsWindow::BtnSetClick);

    // Index 1 and 2 are handed to BuildSetupChecks below and index 3 is the bill page in ShowPage,
    // so a page added or moved here needs those places changed as well.
    pages_ = {{QStringLiteral("基本信息"), BuildBasePage()},
              {QStringLiteral("支付设置"), BuildPayPage()},
              {QStringLiteral("高级设置"), BuildAdvancedPage()},
              {QStringLiteral("账单查询"), BuildBillPage()}};
    for (const Page& page : pages_) PageControl1->addWidget(page.panel);
    BuildSetupChecks(pages_[1].panel, pages_[2].panel);
    // Also gives PageControl1 its first geometry, which is not set when it is created.
    ShowPage(0);
}

QWidget* SettingsWindow::BuildBasePage() {
    QWidget* page = MakePage(PageControl1);
    AddHeading(page, QStringLiteral("基本信息设置"), 20);
    AddLabel(page, QStringLiteral("账户类型"), kLabelX, 60);
    eUserType = MakeCombo(page, 60, UserTypeItems());
    // Connected after the items are set: filling a combo can change its index, and ApplyVisibility
    // would then run before the controls of the later pages exist.
    connect(eUserType, &QComboBox::currentIndexChanged, this, &SettingsWindow::ApplyVisibility);
    AddLabel(page, QStringLiteral("门店名称"), kLabelX, 100);
    eStoreName = MakeEdit(page, 100, 50);
    AddLabel(page, QStringLiteral("用户编号"), kLabelX, 140);
    eUserId = MakeEdit(page, 140, 20);
    AddLabel(page, QStringLiteral("用户密码"), kLabelX, 180);
    eUserPass = MakeEdit(page, 180, 20);
    eUserPass->setEchoMode(QLineEdit::Password);
    eUserPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    BtnLogOff = MakeButton(page, QStringLiteral("注销"), kFieldX, 230, 100);
    BtnLogIn = MakeButton(page, QStringLiteral("登录"), kFieldX + 120, 230, 100);
    connect(BtnLogIn, &QAbstractButton::clicked, this, &SettingsWindow::BtnLogInClick);
    connect(BtnLogOff, &QAbstractButton::clicked, this, &SettingsWindow::BtnLogOffClick);
    return page;
}

QWidget* SettingsWindow::BuildPayPage() {
    QWidget* page = MakePage(PageControl1);
    AddHeading(page, QStringLiteral("支付通道选择"), 20);
    AddLabel(page, QStringLiteral("支付通道"), kLabelX, 60);
    eNetPay = MakeCombo(page, 60, NetPayItems());
    AddHeading(page, QStringLiteral("其它设置"), 110);
    AddLabel(page, QStringLiteral("收款快捷键"), kLabelX, 150);
    eHotKeyMain = MakeCombo(page, 150);
    AddLabel(page, QStringLiteral("键盘超时"), kLabelX, 190);
    eKeyTimeOut = Place(new NumberEdit(20, 200, page), kFieldX, 190, 100);
    AddLabel(page, QStringLiteral("毫秒"), kFieldX + 110, 190, 40);
    // A check box carries its own text, so it starts in the label column and spans the field
    // column too.
    const auto addCheck = [page](const QString& text, int y) {
        return Place(new QCheckBox(text, page), kLabelX, y, 420);
    };
    eUseWholeKeyHook = addCheck(QStringLiteral("主程序隐藏时是否自动识别微信/支付宝付款"), 230);
    ENetPaySound = addCheck(QStringLiteral("微信/支付宝付款成功后语音提示"), 265);
    ePopFormHalfTran = addCheck(QStringLiteral("悬浮窗半透明显示"), 300);
    return page;
}

// The receiving port, the OCR result and the fixed amount share the row at y = 80, and the OCR
// preview overlaps the rows below. ApplyVisibility has to keep all but the chosen group hidden, or
// the controls cover each other.
QWidget* SettingsWindow::BuildAdvancedPage() {
    QWidget* page = MakePage(PageControl1);
    AddHeading(page, QStringLiteral("收款金额识别"), 15);
    AddLabel(page, QStringLiteral("识别方式"), kLabelX, 45);
    eSpyLdType = MakeCombo(page, 45, SpyLdTypeItems());
    connect(eSpyLdType, &QComboBox::currentIndexChanged, this, &SettingsWindow::ApplyVisibility);
    LRcvComPort = AddLabel(page, QStringLiteral("接收串口"), kLabelX, 80);
    eRcvComPort = MakeCombo(page, 80);
    LSendComPort = AddLabel(page, QStringLiteral("转发串口"), kLabelX, 115);
    eSendComPort = MakeCombo(page, 115);
    LDisComRate = AddLabel(page, QStringLiteral("波特率"), kLabelX, 150);
    EDisComRate = MakeCombo(page, 150, ComRateItems());
    LOcrResult = AddLabel(page, QStringLiteral("识别结果"), kLabelX, 80);
    eOcrResult = Place(new QLineEdit(page), kFieldX, 80, 120);
    eOcrResult->setReadOnly(true);
    // Has no place in the layout and stays hidden; it only carries the region as text.
    eOcrRegion = new QLineEdit(page);
    eOcrRegion->setReadOnly(true);
    eOcrRegion->hide();
    BtnCapRegion = MakeButton(page, QStringLiteral("区域截取"), kFieldX + 130, 78, 90);
    connect(BtnCapRegion, &QAbstractButton::clicked, this, &SettingsWindow::BtnCapRegionClick);
    ImOcr = Place(new QLabel(page), kFieldX, 115, 220, 60);
    // Stretches the picture to the 220 by 60 label, whatever its own proportions are.
    ImOcr->setScaledContents(true);
    LSpSkAmt = AddLabel(page, QStringLiteral("固定收款金额"), kLabelX, 80);
    // The limit of 12 is wider than the longest text the validator lets in, "99999.99" with 8
    // characters. An empty field and ".5" also pass, while a sixth digit before the point is
    // refused.
    eSpSkAmt = MakeEdit(page, 80, 12);
    // Typing keeps to plain amounts up to 99999; a stored text shows as it is.
    eSpSkAmt->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}(\\.\\d{0,2})?")), eSpSkAmt));

    AddHeading(page, QStringLiteral("打印设置"), 195);
    AddLabel(page, QStringLiteral("驱动名称"), kLabelX, 225);
    ePrtDrvName = MakeCombo(page, 225);
    // The printer list is still empty here. Filling it later may run ApplyVisibility, but by then
    // every page has been built.
    connect(ePrtDrvName, &QComboBox::currentIndexChanged, this, &SettingsWindow::ApplyVisibility);
    LPrtDrvPaperSize = AddLabel(page, QStringLiteral("打印纸宽"), kLabelX, 260);
    ePrtDrvPaperSize = MakeCombo(page, 260, PaperSizeItems());
    LSkAutoPrtBill = AddLabel(page, QStringLiteral("自动打印"), kLabelX, 295);
    eSkAutoPrtBill = MakeCombo(page, 295, AutoPrintItems());
    LPrtPageCnt = AddLabel(page, QStringLiteral("打印页数"), kLabelX, 330);
    ePrtPageCnt = Place(new NumberEdit(1, 5, page), kFieldX, 330, 100);
    LPrtFooterCnt = AddLabel(page, QStringLiteral("尾部空行"), kLabelX, 365);
    ePrtFooterCnt = Place(new NumberEdit(1, 10, page), kFieldX, 365, 100);
    return page;
}

// Stacks a fixed strip of 73 pixels, the grid and a totals line of 22. Only the grid has a stretch
// factor, so it takes the remaining height; the strip's own controls sit at fixed positions.
QWidget* SettingsWindow::BuildBillPage() {
    QWidget* page = MakePage(PageControl1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(page);
    top->setFixedHeight(73);
    layout->addWidget(top);
    AddLabel(top, QStringLiteral("开始时间"), 10, 8, 55);
    eBDate = Place(new QDateEdit(top), 65, 8, 100);
    BTime = Place(new QTimeEdit(top), 168, 8, 62);
    AddLabel(top, QStringLiteral("结束时间"), 240, 8, 55);
    eEDate = Place(new QDateEdit(top), 295, 8, 100);
    ETime = Place(new QTimeEdit(top), 398, 8, 62);
    for (QDateEdit* date : {eBDate, eEDate}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {BTime, ETime}) time->setDisplayFormat(QStringLiteral("HH:mm"));
    eBillType = Place(new KeyCombo(top), 470, 8, 70);
    // The keys decide how a query runs: BtnSaaSMainClick treats "1" and "2" as channel filters,
    // and SetBillDefaults selects "0".
    std::vector<KeyCaption> billTypes;
    for (const BillTypeItem& item : kBillTypes) billTypes.push_back({item.key, item.caption});
    eBillType->SetItems(billTypes);
    BtnSaaSMain = MakeButton(top, QStringLiteral("查询"), 550, 6, 50);
    BtnExport = MakeButton(top, QStringLiteral("导出"), 606, 6, 50);
    BtnDaySlip = MakeButton(top, QStringLiteral("日结单"), 606, 40, 56, 26);
    AddLabel(top, QStringLiteral("快速查询"), 10, 42, 55);
    BtnToday = MakeButton(top, QStringLiteral("今天"), 65, 40, 60, 26);
    BtnYesToday = MakeButton(top, QStringLiteral("昨天"), 130, 40, 60, 26);
    BtnLast7 = MakeButton(top, QStringLiteral("最近一周"), 195, 40, 70, 26);
    BtnLast30 = MakeButton(top, QStringLiteral("最近一月"), 270, 40, 70, 26);
    LbBusy = AddLabel(top, QStringLiteral("正在查询，请稍候…"), 360, 42, 200);
    LbBusy->hide();
    connect(BtnSaaSMain, &QAbstractButton::clicked, this, &SettingsWindow::BtnSaaSMainClick);
    connect(BtnExport, &QAbstractButton::clicked, this, &SettingsWindow::BtnExportClick);
    connect(BtnDaySlip, &QAbstractButton::clicked, this, &SettingsWindow::BtnDaySlipClick);
    connect(BtnToday, &QAbstractButton::clicked, this,
            [this] { QuickRangeClick(QuickRange::Today); });
    connect(BtnYesToday, &QAbstractButton::clicked, this,
            [this] { QuickRangeClick(QuickRange::Yesterday); });
    connect(BtnLast7, &QAbstractButton::clicked, this,
            [this] { QuickRangeClick(QuickRange::Last7); });
    connect(BtnLast30, &QAbstractButton::clicked, this,
            [this] { QuickRangeClick(QuickRange::Last30); });

    dgPayHis = new BillGrid(page);
    // GridPagerClick looks for a grid by the name it reads from the clicked pager control and
    // drops the click when none is found, so the grid must be named.
    dgPayHis->setObjectName(QStringLiteral("dgPayHis"));
    layout->addWidget(dgPayHis, 1);
    connect(dgPayHis, &BillGrid::CellClicked, this, &SettingsWindow::dgPayHisCellClick);
    LbTotals = new QLabel(page);
    LbTotals->setFixedHeight(22);
    LbTotals->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(LbTotals);
    return page;
}

// The bill page has nothing to save, so it hides the bottom bar and takes its 50 pixels: the stack
// ends at 541 there and at 491 on the other pages. The title bar's caption is not touched;
// QvpLeftFunClick sets it.
void SettingsWindow::ShowPage(int index) {
    PageControl1->setCurrentIndex(index);
    const bool billPage = index == 3;
    QWidget* area = PageControl1->parentWidget();
    const int top = FramedWindow::kBarHeight;
    const int bottom = billPage ? area->height() : area->height() - kBottomHeight;
    PageControl1->setGeometry(0, top, area->width(), bottom - top);
    PanelBottom->setVisible(!billPage);
}

int SettingsWindow::ActivePage() const {
    return PageControl1->currentIndex();
}

void SettingsWindow::BuildLeftMenu() {
    InitGridStyle(*PageMenu, 5, 1, bssDownColor, Qt::white, kLeftColor, Qt::black, Qt::white,
                  QString::fromStdString(para_.FontName), false, 10, 0);
    SetGridKeys(*PageMenu, kMenuLines);
    // Matches page 0, which FormCreate has already shown.
    PageMenu->SelectFirstKey();
}

// Looks the page up by caption, so the menu's order need not follow pages_. A click on the current
// page's entry finds no match and changes neither page nor caption.
void SettingsWindow::QvpLeftFunClick() {
    const QString caption = QString::fromStdString(PageMenu->SelectedKey().KeyText).trimmed();
    for (int index = 0; index < static_cast<int>(pages_.size()); ++index) {
        if (pages_[static_cast<std::size_t>(index)].caption.trimmed() == caption &&
            index != ActivePage()) {
            ShowPage(index);
            Frame->SetCaption(caption);
            break;
        }
    }
    // Takes the focus off the menu, even when the page stayed the same.
    PageControl1->setFocus();
}

// Centred over the owner before the window is mapped: moved from its show
// event instead, the X11 platform window kept its old place in Qt's books, so
// every drop-down list (placed through mapToGlobal) opened at the window's
// offset from the screen's top left, and a drag jumped by as much.
void SettingsWindow::setVisible(bool visible) {
    // Only a hidden window is centred; a repeated call on a visible one leaves it where the user
    // dragged it. With an owner at (100, 100) sized 1000 by 700 the centre is (599, 449), and
    // taking off this window's own (423, 271) puts it at (176, 178).
    if (visible && !isVisible()) {
        if (QWidget* owner = parentWidget()) {
            move(owner->window()->geometry().center() - rect().center());
        }
    }
    QDialog::setVisible(visible);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the controls: the window comes back from the
    // region capture's minimising with every unsaved edit in place.
    if (formShown_) return;
    // Set before loading, so a show event that arrives during FormShow cannot start a second load.
    formShown_ = true;
    FormShow();
}

// The lists come before LoadControls, so that stored keys have entries to select.
void SettingsWindow::FormShow() {
    LAppVersion->setText(QString::fromStdString(services_.versionText));
    FillLists();
    // From here on both buttons cover the same spot, so only one of them can be seen at a time.
    BtnLogIn->move(BtnLogOff->pos());
    ApplyFormFont(QString::fromStdString(para_.FontName), *this);
    BuildLeftMenu();
    LoadControls();
    LoadSetupChecks();
    // Must follow BuildLeftMenu, which puts the key into the menu and selects the first line.
    if (OpenOnBillPage) PageMenu->SelectSpKey("BPara_Rpt", true, false);
    SetBillDefaults();
}

void SettingsWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128));
    // A one pixel pen draws the right and bottom lines just past the given size, so without the -1
    // both would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Dragging the logo panel moves the window.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The cast below is made for every event of the panel, but the pointer may be used only after
    // the type test has shown a mouse event; keep the type test first in each condition.
    if (watched != PanelLeftTop) return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // Lets the window system do the move where it can. Otherwise the window follows the
        // pointer by hand: pressed at (260, 190) with the window at (200, 150), the offset is (60,
        // 40), and a move to (300, 200) puts the window at (240, 160).
        if (windowHandle() && windowHandle()->startSystemMove()) return true;
        dragging_ = true;
        dragOffset_ = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    if (event->type() == QEvent::MouseMove && dragging_) {
        move(mouse->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    // Ends the manual drag on the release of any button; the event itself still goes on to the
    // base class.
    if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    return QDialog::eventFilter(watched, event);
}

}  // namespace tillora
