/*
 * Shows a list of keys as a grid of buttons and turns mouse and keyboard input into a selection
 * and signals. slots_ holds the widgets and paging_ knows which key lies in which slot; both use
 * the same slot index. InitItemBox builds the widgets from the stored settings, SetBtnObject
 * supplies the keys, and ShowPage rewrites the slots whenever keys or page change. Clicks, arrow
 * keys and hovering all end in ClickSlot, which selects and then emits Click. Many setters only
 * store a value that is read at the next build or redraw.
 */
#include "ui/button_grid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/kit_images.h"
#include "widgets/ui_font.h"

namespace tillora {

namespace {

constexpr int kRoundRadius = 6;
constexpr int kPageButtonPoints = 20;
constexpr int kAddSubPoints = 30;
const QColor kMarkColor = BgrColor(255);  // red

// The mark is a child of the button, so it moves and is deleted with it. It starts hidden until
// ShowPage or ApplyKeyLook wants it.
QLabel* MakeMark(QWidget* button, const QPixmap& picture) {
    auto* mark = new QLabel(button);
    mark->setPixmap(picture);
    // The size in layout units, not raw pixels: a 40 pixel picture with a pixel ratio of 2 gets a
    // label 20 wide.
    mark->resize(picture.deviceIndependentSize().toSize());
    mark->hide();
    return mark;
}

// Page and add/subtract symbols are drawn large and white.
int SymbolCaptionPoints(const QString& caption) {
    // The result 0 means an ordinary caption, which keeps the grid's own font size and colour.
    if (caption == "▼" || caption == "▲") return kPageButtonPoints;
    if (caption == "＋" || caption == "－") return kAddSubPoints;
    return 0;
}

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ButtonGrid::ButtonGrid(QWidget* parent)
    : QFrame(parent),
      color_(palette().color(QPalette::Window)),
      selPic_(SelectionMarkImage()),
      bookPic_(BookMarkImage()),
      warnPic_(WarningMarkImage()) {
    // The grid takes the arrow keys itself; its buttons are no tab stops.
    setFocusPolicy(Qt::StrongFocus);
}

// A new count reaches the slots at the next build, and InitItemBox raises it to at least 1.
// Rebuild before the next resize, because PlaceButtons reads the stored value directly.
void ButtonGrid::SetRowCount(int rows) {
    rows_ = rows;
}
void ButtonGrid::SetColCount(int columns) {
    columns_ = columns;
}
void ButtonGrid::SetSPWidth(int pixels) {
    spacing_ = std::max(pixels, 0);
}
void ButtonGrid::SetUpColor(const QColor& color) {
    upColor_ = color;
}
void ButtonGrid::SetDownColor(const QColor& color) {
    downColor_ = color;
}
void ButtonGrid::SetFontName(const QString& name) {
    // A blank name falls back to the default font instead of leaving the choice to Qt.
    fontName_ = name.trimmed().isEmpty() ? QStringLiteral("宋体") : name;
}
void ButtonGrid::SetFontSize(int points) {
    fontSize_ = points;
}
void ButtonGrid::SetFontColor(const QColor& color) {
    fontColor_ = color;
}
void ButtonGrid::SetFontDownColor(const QColor& color) {
    fontDownColor_ = color;
}
void ButtonGrid::SetSelectionStyle(SelectionStyle style) {
    selStyle_ = style;
}
void ButtonGrid::SetSpButtonCount(int count) {
    // Any count is forced into 0 to 2. With 1, the down button pages through doSinglePageDown
    // instead of doPageDown.
    spButtonCount_ = std::clamp(count, 0, 2);
}
void ButtonGrid::SetPageButtonColor(const QColor& color) {
    pageButtonColor_ = color;
}
void ButtonGrid::SetAddSubButtonColor(const QColor& color) {
    addSubButtonColor_ = color;
}
void ButtonGrid::SetRoundRect(bool on) {
    // Applied at once through the mask; no rebuild is needed.
    roundRect_ = on;
    UpdateRoundMask();
}
void ButtonGrid::SetShowBlankBtn(bool on) {
    showBlankBtn_ = on;
}
void ButtonGrid::SetDrawBtnBorder(bool on) {
    drawBtnBorder_ = on;
}
void ButtonGrid::SetDrawBtnMouseOverEffect(bool on) {
    drawBtnMouseOverEffect_ = on;
}
void ButtonGrid::SetDrawDownColorGlyph(bool on) {
    drawDownColorGlyph_ = on;
}
void ButtonGrid::SetDrawBtnGradient(bool on) {
    drawBtnGradient_ = on;
}
void ButtonGrid::SetInitColToRow(bool on) {
    initColToRow_ = on;
}
void ButtonGrid::SetMouseMoveAsClick(bool on) {
    mouseMoveAsClick_ = on;
}
void ButtonGrid::SetFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}
void ButtonGrid::SetBorder(bool on) {
    border_ = on;
    update();
}
void ButtonGrid::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void ButtonGrid::SetButtonBkPic(const QPixmap& picture) {
    // This picture is stretched over the whole grid behind the buttons, not drawn on each one.
    bkPic_ = picture;
    update();
}
void ButtonGrid::SetButtonSelPic(const QPixmap& picture) {
    // CreateSlot copies the picture into each button's label, so existing buttons keep the old one
    // until they are rebuilt. The same holds for the two pictures below.
    selPic_ = picture;
}
void ButtonGrid::SetButtonBookPic(const QPixmap& picture) {
    bookPic_ = picture;
}
void ButtonGrid::SetButtonWarnPic(const QPixmap& picture) {
    warnPic_ = picture;
}

IconButton* ButtonGrid::Button(int slot) const {
    // Null for a slot out of range. The button belongs to the grid and is deleted by the next
    // rebuild, so callers should not keep the pointer.
    if (slot < 0 || slot >= ButtonCount()) return nullptr;
    return slots_[slot].button;
}

bool ButtonGrid::IsMarkShown(int slot, const QString& mark) const {
    if (slot < 0 || slot >= ButtonCount()) return false;
    const Slot& s = slots_[slot];
    // Any name other than "Sel" and "Book" means the warning mark.
    const QLabel* label = mark == "Sel" ? s.selMark : mark == "Book" ? s.bookMark : s.warnMark;
    // Asks whether the mark would show if its button did, so the answer also holds while the grid
    // is not on screen. Page buttons have no marks and give false.
    return label && label->isVisibleTo(s.button);
}

// As built: a page-button count changed since applies at the next build.
int ButtonGrid::KeySlotCount() const {
    return paging_.KeySlots();
}

QFont ButtonGrid::ButtonFont(int points) const {
    QFont font(ResolveFontFamily(fontName_));
    font.setPointSize(points);
    return font;
}

void ButtonGrid::DestroyButtons() {
    // Deleting a button also deletes its marks, which are its children.
    for (Slot& slot : slots_) delete slot.button;
    slots_.clear();
    // The fresh object drops the keys and the selection too, so SetBtnObject has to be called
    // again after a rebuild.
    paging_ = ButtonGridPaging();
}

void ButtonGrid::InitItemBox(bool rebuild) {
    if (!slots_.empty()) {
        // Without rebuild, an existing grid is left exactly as it is, including settings changed
        // since it was built.
        if (!rebuild) return;
        DestroyButtons();
    }
    // A zero row or column count would divide by zero in the layout.
    rows_ = std::max(rows_, 1);
    columns_ = std::max(columns_, 1);
    const int slotCount = rows_ * columns_;
    slots_.resize(slotCount);
    // The plan splits the slots: keys take slots 0 to keySlots - 1, and a negative number means
    // that there is no such page button.
    const GridSlotPlan plan = PlanGridSlots(slotCount, spButtonCount_);
    for (int slot = 0; slot < plan.keySlots; ++slot) CreateSlot(slot);
    if (plan.pageUpSlot >= 0) {
        CreatePageButton(plan.pageUpSlot, "▲", &ButtonGrid::doPageUp, &ButtonGrid::PageUpClick);
    }
    if (plan.pageDownSlot >= 0) {
        CreatePageButton(
            plan.pageDownSlot, "▼",
            spButtonCount_ == 1 ? &ButtonGrid::doSinglePageDown : &ButtonGrid::doPageDown,
            &ButtonGrid::PageDownClick);
    }
    // Must come before ShowPage, which loops over this number and expects marks in each of those
    // slots.
    paging_.SetKeySlots(plan.keySlots);
    PlaceButtons();
    UpdateRoundMask();
    ShowPage();
}

// Creates one key button with its three marks. Caption, tool tip and key colours come later from
// ShowPage, since they change with the page.
void ButtonGrid::CreateSlot(int slot) {
    auto* button = new IconButton(this);
    button->setObjectName(objectName() + "Item" + QString::number(slot));
    button->setFocusPolicy(Qt::NoFocus);
    button->SetColor(upColor_);
    button->setFont(ButtonFont(fontSize_));
    button->SetFontColor(fontColor_);
    button->SetHotTrack(true);
    button->SetDrawBorder(drawBtnBorder_);
    button->SetDrawMouseOverEffect(drawBtnMouseOverEffect_);
    button->SetDrawDownColorGlyph(drawDownColorGlyph_);
    button->SetDrawGradient(drawBtnGradient_);
    button->SetShowFocusRect(false);
    button->setCursor(cursor());
    button->installEventFilter(this);
    // The slot number is captured, not the key, so the connection stays right when another page
    // puts a different key here.
    connect(button, &QAbstractButton::clicked, this, [this, slot] { ClickSlot(slot); });

    Slot& s = slots_[slot];
    s.button = button;
    s.selMark = MakeMark(button, selPic_);
    s.selMark->move(0, 0);
    // Sits almost on top of the selection mark. Being created later, it is stacked above it and
    // stays visible when both show.
    s.warnMark = MakeMark(button, warnPic_);
    s.warnMark->move(1, 1);
    s.bookMark = MakeMark(button, bookPic_);
    s.bookMark->setCursor(Qt::PointingHandCursor);
    // The mark needs the filter itself, so that a click on it can be told from one on the button
    // below. Its position depends on the cell width and is set in PlaceButtons.
    s.bookMark->installEventFilter(this);
}

// Creates a page button. action is the grid's own paging, and replacement is a signal that takes
// over when somebody listens to it.
void ButtonGrid::CreatePageButton(int slot, const QString& caption, void (ButtonGrid::*action)(),
                                  void (ButtonGrid::*replacement)()) {
    auto* button = new IconButton(this);
    button->setObjectName(objectName() + "Item" + QString::number(slot));
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(caption);
    button->SetColor(pageButtonColor_);
    button->setFont(ButtonFont(kPageButtonPoints));
    button->SetFontColor(Qt::white);
    button->SetHotTrack(true);
    button->SetDrawBorder(drawBtnBorder_);
    button->SetDrawMouseOverEffect(drawBtnMouseOverEffect_);
    button->SetDrawGradient(drawBtnGradient_);
    button->SetShowFocusRect(false);
    connect(button, &QAbstractButton::clicked, this, [this, action, replacement] {
        // Checked at each click and not once at creation, so a receiver connected later still
        // takes over the paging.
        if (isSignalConnected(QMetaMethod::fromSignal(replacement))) {
            emit(this->*replacement)();
        } else {
            (this->*action)();
        }
    });
    // Only the button is set. The mark pointers stay null for this slot, which is why PlaceButtons
    // and IsMarkShown test them.
    slots_[slot].button = button;
}

void ButtonGrid::PlaceButtons() {
    const GridShape shape{rows_, columns_, spacing_, initColToRow_};
    for (int slot = 0; slot < ButtonCount(); ++slot) {
        const GridCell cell = SlotCell(shape, width(), height(), slot);
        Slot& s = slots_[slot];
        s.button->setGeometry(cell.left, cell.top, cell.width, cell.height);
        // Right-aligned with one free pixel: in a cell 100 wide, a mark 16 wide starts at 83 and
        // ends at 98.
        if (s.bookMark) s.bookMark->move(cell.width - s.bookMark->width() - 1, 1);
    }
}

void ButtonGrid::UpdateRoundMask() {
    if (!roundRect_) {
        clearMask();
        return;
    }
    // A mask does not follow the widget's size, so it has to be computed again after each resize.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRoundRadius, kRoundRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ButtonGrid::resizeEvent(QResizeEvent* event) {
    // Also runs before the first build, when there are no slots and the loop does nothing.
    PlaceButtons();
    UpdateRoundMask();
    QFrame::resizeEvent(event);
}

void ButtonGrid::SetBtnObject(std::vector<GridButton> keys) {
    paging_.SetKeys(std::move(keys));
    ShowPage();
}

void ButtonGrid::ApplyKeyLook(int slot, const GridButton& key, bool selected) {
    IconButton* button = slots_[slot].button;
    // Later assignments win: the grid's colours, then the key's own, then white for symbols, then
    // red and white for MarkFlag "Y", and last the pressed colours. A marked key with BtnColor
    // 12632256 is therefore red and not silver, and shows downColor_ once selected with
    // bssDownColor.
    QColor face = upColor_;
    QColor text = fontColor_;
    if (const auto bgr = ColorNumber(key.BtnColor)) face = BgrColor(*bgr);
    if (const auto bgr = ColorNumber(key.BtnFontColor)) text = BgrColor(*bgr);
    if (SymbolCaptionPoints(ToQ(key.KeyText)) != 0) text = Qt::white;
    if (key.MarkFlag == "Y") {
        face = kMarkColor;
        text = Qt::white;
    }
    const bool drawDown = selected && selStyle_ == bssDownColor;
    if (drawDown) {
        face = downColor_;
        text = fontDownColor_;
    }
    button->SetColor(face);
    button->SetFontColor(text);
    button->SetDown(drawDown);
    button->SetDownColorBSel(drawDown);
    slots_[slot].selMark->setVisible(selected && selStyle_ == bssSelPic);
}

void ButtonGrid::ShowPage() {
    const int keySlots = KeySlotCount();
    for (int slot = 0; slot < keySlots; ++slot) {
        Slot& s = slots_[slot];
        const int index = paging_.KeyAtSlot(slot);
        // No key for this slot, as on a last page that is not full. What an earlier page left here
        // must be cleared, or its caption and marks would remain.
        if (index < 0) {
            s.button->setText(QString());
            s.button->SetColor(upColor_);
            s.button->SetDown(false);
            s.button->setToolTip(QString());
            s.button->setVisible(showBlankBtn_);
            s.selMark->hide();
            s.bookMark->hide();
            s.warnMark->hide();
            continue;
        }
        const GridButton& key = paging_.Key(index);
        const QString caption = ToQ(key.KeyText);
        s.button->setText(caption);
        const int symbolPoints = SymbolCaptionPoints(caption);
        // Set on each page, because the slot may have held a large symbol before and an ordinary
        // caption now.
        s.button->setFont(ButtonFont(symbolPoints != 0 ? symbolPoints : fontSize_));
        s.button->setToolTip(ToQ(key.KeyHint));
        s.button->show();
        ApplyKeyLook(slot, key, paging_.IsSelected(key));
        s.bookMark->setVisible(!key.BookText.empty());
        s.bookMark->setToolTip(ToQ(key.BookText));
        s.warnMark->setVisible(!key.WarnText.empty());
        s.warnMark->setToolTip(ToQ(key.WarnText));
    }
    // If the selected key is on this page, it is clicked again, so drawing a page can emit Click.
    // Passing false for page keeps SelectSpKey from calling ShowPage again and recursing.
    if (paging_.HasSelection() && selStyle_ != bssNone && selStyle_ != bssNoneExt) {
        // A copy, because the Click handler may replace the keys while the name is still in use.
        const std::string name = paging_.SelectedKey().KeyName;
        if (paging_.SlotOfKey(name) >= 0) SelectSpKey(name, false, false);
    }
}

void ButtonGrid::SelectSlot(int slot) {
    if (!paging_.SelectSlot(slot)) return;
    for (int other = 0; other < paging_.KeysOnPage(); ++other) {
        // Each key on the page is redrawn, as the one selected before has to lose its look as
        // well.
        ApplyKeyLook(other, paging_.Key(paging_.KeyAtSlot(other)), other == slot);
    }
}

void ButtonGrid::ClickSlot(int slot) {
    // Blank buttons can be visible and clickable, but there is nothing to select.
    if (paging_.KeyAtSlot(slot) < 0) return;
    SelectSlot(slot);
    // Emitted after the selection, so that a handler already sees the new key. A key without
    // caption is selected but gives no signal.
    if (!slots_[slot].button->text().isEmpty()) emit Click();
}

bool ButtonGrid::SelectFirstKey() {
    // Needs both keys and built slots; otherwise it returns false and emits nothing.
    if (paging_.KeyCount() == 0 || slots_.empty()) return false;
    paging_.ShowFirstPage();
    ShowPage();
    if (paging_.KeysOnPage() == 0) return false;
    ClickSlot(0);
    return true;
}

// Selects a key by name. page first turns to the page that holds it, and silent selects without
// emitting Click. Returns false if the key is not on the page then shown.
bool ButtonGrid::SelectSpKey(const std::string& keyName, bool page, bool silent) {
    if (page && paging_.ShowPageOf(keyName)) ShowPage();
    const int slot = paging_.SlotOfKey(keyName);
    if (slot < 0) return false;
    if (silent) {
        SelectSlot(slot);
    } else {
        ClickSlot(slot);
    }
    return true;
}

void ButtonGrid::doPageDown() {
    // Redraws only when the page really changed, so a refused step does not click the selected key
    // again through ShowPage.
    if (paging_.PageDown()) ShowPage();
}

void ButtonGrid::doSinglePageDown() {
    if (paging_.SinglePageDown()) ShowPage();
}

void ButtonGrid::doPageUp() {
    if (paging_.PageUp()) ShowPage();
}

int ButtonGrid::SlotOfButton(const QObject* button) const {
    for (int slot = 0; slot < ButtonCount(); ++slot) {
        if (slots_[slot].button == button) return slot;
    }
    // Reached for watched objects that are not buttons, such as the booking marks.
    return -1;
}

bool ButtonGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (const Slot& s : slots_) {
            if (s.bookMark == watched) {
                emit ImBkClick();
                // Returning true ends the event here, so the release does not also reach the mark.
                return true;
            }
        }
    }
    const int slot = SlotOfButton(watched);
    if (slot >= 0) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The event still goes on to the button afterwards. Only key buttons get here, since
            // page buttons have no filter installed.
            emit DblClick();
        } else if (event->type() == QEvent::Enter && mouseMoveAsClick_ &&
                   slot != paging_.SelectedSlot()) {
            // Skipped for the slot already selected, so moving the mouse out and back does not
            // emit Click twice.
            ClickSlot(slot);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ButtonGrid::keyPressEvent(QKeyEvent* event) {
    std::optional<GridNavKey> nav;
    switch (event->key()) {
        case Qt::Key_PageUp:
            // The page keys turn the page directly; the replacement signals apply only to the page
            // buttons.
            doPageUp();
            return;
        case Qt::Key_PageDown:
            doPageDown();
            return;
        case Qt::Key_Home:
            nav = GridNavKey::Home;
            break;
        case Qt::Key_End:
            nav = GridNavKey::End;
            break;
        case Qt::Key_Left:
            nav = GridNavKey::Left;
            break;
        case Qt::Key_Right:
            nav = GridNavKey::Right;
            break;
        case Qt::Key_Up:
            nav = GridNavKey::Up;
            break;
        case Qt::Key_Down:
            nav = GridNavKey::Down;
            break;
        default:
            // Other keys go to the base class, so that they can travel on to the parent widget.
            QFrame::keyPressEvent(event);
            return;
    }
    const int target =
        NavigationTargetSlot(*nav, paging_.SelectedSlot(), columns_, paging_.KeysOnPage());
    // Moving with the arrow keys counts as a click and emits Click; a negative target means there
    // is nowhere to go.
    if (target >= 0) ClickSlot(target);
}

void ButtonGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The order matters: the colour shows where the picture is transparent, and the border is
    // drawn over both.
    painter.fillRect(rect(), color_);
    if (!bkPic_.isNull()) painter.drawPixmap(rect(), bkPic_);
    if (border_) {
        painter.setPen(frameColor_);
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws one pixel beyond the given width and height, so without the -1 the
        // right and bottom lines would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace tillora
