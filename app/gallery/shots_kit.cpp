// Gallery pictures of the widget kit: buttons, title bars, popup menu, panels.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "app/gallery/gallery.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/image_panel.h"
#include "widgets/kit_images.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {

namespace {

// A new state needs a case in ApplyState and an entry in States(), or it will not appear in the
// button picture.
enum class ButtonState { Normal, Hover, Pressed, Disabled };

// A template, so that callers get the exact button type back and can go on to IconButton calls
// such as SetGlyph. The button starts without a parent; the caller must pass it to
// StateSheet::Add, which gives it an owner. Font and size set here are defaults that a caller may
// override afterwards.
template <typename Button>
Button* StyledButton(const QString& caption, const QColor& face, const QColor& text) {
    auto* button = new Button;
    button->setText(caption);
    button->SetColor(face);
    button->SetFontColor(text);
    button->setFont(UiFont(QString(), 16));
    button->setFixedSize(161, 41);
    return button;
}

// Call this once the button is shown and laid out, because SetHover takes the centre point from
// the widget's current size and position. setDown(true) only holds the pressed look and emits
// neither pressed nor clicked, so no action runs.
void ApplyState(FlatButton& button, ButtonState state) {
    switch (state) {
        case ButtonState::Normal:
            break;
        case ButtonState::Hover:
            SetHover(button);
            break;
        case ButtonState::Pressed:
            button.setDown(true);
            break;
        case ButtonState::Disabled:
            button.setEnabled(false);
            break;
    }
}

// Built on the first call and shared after that. The order of the entries is the order of the
// columns in the button picture.
const std::vector<std::pair<ButtonState, QString>>& States() {
    static const std::vector<std::pair<ButtonState, QString>> states = {
        {ButtonState::Normal, "normal"},
        {ButtonState::Hover, "hover"},
        {ButtonState::Pressed, "pressed"},
        {ButtonState::Disabled, "disabled"}};
    return states;
}

// Works in two phases: first it builds and styles the samples, then it shows the sheet and applies
// hover, pressed, disabled and focus. Mixing the phases would send hover events to buttons that
// have no final geometry yet.
QImage RenderButtons() {
    // Four columns match the four states, so each face fills one row. Three faces take rows 0 to
    // 2, the four text styles row 3 and the next four samples row 4; the focused button, with
    // count 20, starts row 5.
    StateSheet sheet(4);
    struct Face {
        QString name;
        QColor face;
        QColor text;
    };
    const std::vector<Face> faces = {{"grey 14935011", BgrColor(14935011), QColor(128, 128, 128)},
                                     {"blue 16764778", BgrColor(16764778), Qt::white},
                                     {"收款 16764778 24px", BgrColor(16764778), Qt::white}};
    // Remembers which state each button is to get after the show. The raw pointers stay valid
    // because the sheet owns the buttons and lives until the function returns.
    std::vector<std::pair<FlatButton*, ButtonState>> pending;
    for (const Face& face : faces) {
        for (const auto& [state, stateName] : States()) {
            // The name prefix doubles as a switch: a face whose name starts with it gets its own
            // caption, a larger font and a larger size. Renaming that face would silently turn it
            // into an ordinary one.
            const bool collect = face.name.startsWith("收款");
            auto* button =
                StyledButton<FlatButton>(collect ? "收款" : "确定(&O)", face.face, face.text);
            if (collect) {
                button->setFont(UiFont(QString(), 24));
                button->setFixedSize(200, 56);
            }
            sheet.Add(face.name + " · " + stateName, button);
            pending.push_back({button, state});
        }
    }
    // Text styles and border on a mid-grey face.
    const std::vector<std::pair<FlatButton::CaptionEffect, QString>> styles = {
        {FlatButton::tsNormal, "tsNormal + border"},
        {FlatButton::tsRaised, "tsRaised"},
        {FlatButton::tsRecessed, "tsRecessed"},
        {FlatButton::tsShadow, "tsShadow"}};
    for (const auto& [style, name] : styles) {
        auto* button = StyledButton<FlatButton>("文字效果 Text", BgrColor(12632256), Qt::black);
        button->SetTextStyle(style);
        // True for the first style only, so the border is switched on for one sample and off for
        // the other three.
        button->SetDrawBorder(style == FlatButton::tsNormal);
        button->SetFrameColor(QColor(90, 90, 90));
        sheet.Add(name, button);
    }
    auto* classic = StyledButton<FlatButton>("非平面 HotTrack off", BgrColor(14935011), Qt::black);
    classic->SetHotTrack(false);
    sheet.Add("HotTrack false", classic);
    auto* gradient = StyledButton<FlatButton>("渐变 Gradient", BgrColor(16764778), Qt::white);
    gradient->SetDrawGradient(true);
    sheet.Add("DrawGradient", gradient);
    auto* glyphLeft = StyledButton<IconButton>("提示信息", BgrColor(14935011), Qt::black);
    glyphLeft->SetGlyph(InfoIcon48().scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    sheet.Add("IconButton glyph left", glyphLeft);
    auto* glyphTop = StyledButton<IconButton>("确认", BgrColor(14935011), Qt::black);
    // Replaces the 41 pixel height from StyledButton, which would leave only 9 pixels beside a 32
    // pixel glyph, too few for a caption below it.
    glyphTop->setFixedSize(161, 80);
    glyphTop->SetLayout(IconButton::blGlyphTop);
    glyphTop->SetGlyph(
        QuestionIcon48().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    sheet.Add("IconButton glyph top", glyphTop);

    auto* focused = StyledButton<FlatButton>("确定(&O)", BgrColor(14935011), QColor(128, 128, 128));
    sheet.Add("grey 14935011 · focused", focused);

    QWidget& widget = sheet.Widget();
    widget.show();
    QApplication::processEvents();
    for (auto& [button, state] : pending) ApplyState(*button, state);
    // Comes after the show and the state changes, since showing a window or disabling the focused
    // button can move the focus by itself.
    focused->setFocus();
    // The show() inside GrabWidget does nothing on a visible widget, so the states set above
    // survive into the picture.
    return GrabWidget(widget);
}

// The bar sits in a fixed-size holder without a layout, so its geometry is set by hand to fill the
// holder. The sheet's layout places the holder, not the bar. The returned pointer is borrowed: it
// is valid only while the sheet lives, and callers use it to switch on extra buttons before the
// show.
FramedWindow* AddBar(StateSheet& sheet, const QString& caption, const QColor& color,
                     const QColor& text) {
    auto* holder = new QWidget;
    holder->setFixedSize(482, FramedWindow::kBarHeight);
    auto* bar = new FramedWindow(holder);
    bar->setGeometry(0, 0, 482, FramedWindow::kBarHeight);
    bar->SetColor(color);
    bar->SetFontColor(text);
    bar->SetCaption(caption);
    bar->setFont(UiFont(QString(), 16));
    sheet.Add(caption, holder);
    return bar;
}

// One column puts each bar on its own row. As with the buttons, options are set first and hover or
// pressed looks follow once the sheet is visible.
QImage RenderTitleBars() {
    StateSheet sheet(1);
    const QColor dark = BgrColor(6050900);
    AddBar(sheet, "确认信息 (close only, white)", Qt::white, Qt::black);
    FramedWindow* main = AddBar(sheet, "Tillora-Win版 (more, min, close)", dark, Qt::white);
    main->SetExBtnMin(true);
    main->SetExBtnMore(true);
    FramedWindow* all = AddBar(sheet, "all buttons, close hover", dark, Qt::white);
    all->SetExBtnMin(true);
    all->SetExBtnMax(true);
    all->SetExBtnMore(true);
    FramedWindow* pressed = AddBar(sheet, "close pressed, min hover", Qt::white, Qt::black);
    pressed->SetExBtnMin(true);
    pressed->SetExBtnMax(true);
    FramedWindow* moreHover = AddBar(sheet, "more hover, max pressed", dark, Qt::white);
    moreHover->SetExBtnMore(true);
    moreHover->SetExBtnMax(true);
    // This bar and the next differ in fade style and colours, and only this one turns the frame
    // line on.
    FramedWindow* fade = AddBar(sheet, "fdUpDown fade, frame line 4227327", Qt::white, Qt::black);
    fade->SetExFadeStyle(FramedWindow::fdUpDown);
    fade->SetExFadeUpColor(Qt::white);
    fade->SetExFadeDownColor(BgrColor(16764778));
    fade->SetExDrawFrameLine(true);
    fade->SetExDrawFrameColor(BgrColor(4227327));
    FramedWindow* fadeUp = AddBar(sheet, "fdUp fade", Qt::white, Qt::white);
    fadeUp->SetExFadeStyle(FramedWindow::fdUp);
    fadeUp->SetExFadeUpColor(BgrColor(16764778));
    fadeUp->SetExFadeDownColor(dark);

    QWidget& widget = sheet.Widget();
    widget.show();
    QApplication::processEvents();
    // Hover comes from a sent event and pressed from a flag, so one bar can show both at once on
    // different buttons, which a single real pointer could not do. The Min, Max and More buttons
    // used here were switched on above, before the show.
    SetHover(*all->CloseButton());
    pressed->CloseButton()->setDown(true);
    SetHover(*pressed->MinButton());
    SetHover(*moreHover->MoreButton());
    moreHover->MaxButton()->setDown(true);
    return GrabWidget(widget);
}

// Draws each title button image twice, on white and on the dark bar colour, so that an image that
// vanishes on one ground can still be checked on the other.
QImage RenderTitleImages() {
    StateSheet sheet(3);
    for (const QString& name : TitleButtonImageNames()) {
        auto* tile = new QLabel;
        // Room for two images and a gap of 8. The right copy starts at kTitleButtonSize + 8 and
        // ends exactly at the tile's width.
        tile->setFixedSize(kTitleButtonSize * 2 + 8, kTitleButtonSize);
        tile->setAutoFillBackground(true);
        QPixmap both(tile->size());
        both.fill(Qt::white);
        {
            const QPixmap image = TitleButtonImage(name);
            // The inner block ends the painter before the label takes the pixmap, because a pixmap
            // should not be copied while a painter is still active on it. The two blocks below do
            // the same.
            QPainter p(&both);
            p.drawPixmap(0, 0, image);
            p.fillRect(kTitleButtonSize + 8, 0, kTitleButtonSize, kTitleButtonSize,
                       BgrColor(6050900));
            p.drawPixmap(kTitleButtonSize + 8, 0, image);
        }
        tile->setPixmap(both);
        sheet.Add(name, tile);
    }
    auto* icons = new QLabel;
    // 104 is two 48 pixel icons with a gap of 8, which puts the second icon at x 56.
    QPixmap pair(104, 48);
    pair.fill(Qt::white);
    {
        QPainter p(&pair);
        p.drawPixmap(0, 0, InfoIcon48());
        p.drawPixmap(56, 0, QuestionIcon48());
    }
    icons->setPixmap(pair);
    sheet.Add("dialog icons 48x48", icons);
    auto* marks = new QLabel;
    // The marks start at x 0, 30 and 56, leaving slots 30, 26 and 24 pixels wide. A wider mark
    // would run into the next one or off the edge, and one taller than 20 would be cut.
    QPixmap markRow(80, 20);
    markRow.fill(Qt::white);
    {
        QPainter p(&markRow);
        p.drawPixmap(0, 0, SelectionMarkImage());
        p.drawPixmap(30, 0, BookMarkImage());
        p.drawPixmap(56, 0, WarningMarkImage());
    }
    marks->setPixmap(markRow);
    sheet.Add("grid marks: sel, book, warn", marks);
    return GrabWidget(sheet.Widget());
}

// The main window's menu; `withStates` adds a checked and a disabled item.
std::unique_ptr<PopupMenu> MainStyleMenu(int barWidth, bool withStates) {
    auto menu = std::make_unique<PopupMenu>();
    menu->SetFontName("微软雅黑");
    menu->SetUseSystemFont(false);
    menu->SetFontSize(10);
    menu->SetFontColor(BgrColor(4013373));
    menu->SetSelectedColor(BgrColor(16764778));
    menu->SetSelectedBorderColor(BgrColor(16758613));
    menu->SetBarWidth(barWidth);
    menu->SetBarColor(BgrColor(14935011));
    menu->SetMenuItemHeight(28);
    menu->addAction("参数设置(&S)");
    menu->addAction("账单/报表(&R)")->setShortcut(QKeySequence("Ctrl+R"));
    // The separator counts as an action. With states the indexes run 0 settings, 1 reports, 2
    // separator, 3 checked, 4 disabled, 5 exit; without them exit is 3. RenderMenu's activeIndex
    // relies on this order.
    menu->addSeparator();
    if (withStates) {
        QAction* checked = menu->addAction("浮动窗口置顶");
        checked->setCheckable(true);
        checked->setChecked(true);
        QAction* disabled = menu->addAction("禁用的项目");
        disabled->setEnabled(false);
    }
    QAction* exit = menu->addAction("退出软件(&E)");
    menu->setDefaultAction(exit);
    return menu;
}

// Uses popup(), which returns at once, where exec() would block until someone chose an item. A
// negative activeIndex leaves no item selected. Other values must be inside the action list: index
// 4 needs withStates, since the short menu ends at 3.
QImage RenderMenu(int barWidth, bool withStates, int activeIndex) {
    std::unique_ptr<PopupMenu> menu = MainStyleMenu(barWidth, withStates);
    menu->popup(QPoint(20, 20));
    QApplication::processEvents();
    const QList<QAction*> actions = menu->actions();
    if (activeIndex >= 0) menu->setActiveAction(actions.at(activeIndex));
    // A second round of events lets the menu take in the new active item before the grab.
    QApplication::processEvents();
    return menu->grab().toImage();
}

QImage RenderPanels() {
    // Eight panels in four columns give two rows: fades and captions above, picture modes below.
    StateSheet sheet(4);
    // Hands the panel to the sheet at once, so it has an owner from the start. The returned
    // pointer is for styling it before the sheet is shown at the end.
    auto addPanel = [&sheet](const QString& caption) {
        auto* panel = new ImagePanel;
        panel->setFixedSize(180, 110);
        sheet.Add(caption, panel);
        return panel;
    };
    ImagePanel* up = addPanel("fdUp white→grey");
    up->SetDrawFade(true);
    up->SetFadeStyle(ImagePanel::fdUp);
    ImagePanel* normal = addPanel("fdNormal + frame");
    normal->SetDrawFade(true);
    normal->SetFadeStyle(ImagePanel::fdNormal);
    normal->SetFdBackColor(BgrColor(16764778));
    normal->SetDrawFrameLine(true);
    normal->SetFrameColor(BgrColor(4227327));
    ImagePanel* selected = addPanel("fdSelected + caption");
    selected->SetDrawFade(true);
    selected->SetFadeStyle(ImagePanel::fdSelected);
    selected->SetSelectedColor(BgrColor(16764778));
    selected->SetShowCaption(true);
    selected->SetCaption("已选中的面板");
    selected->SetFontColor(Qt::white);
    selected->setFont(UiFont("宋体", 16));
    ImagePanel* wrap = addPanel("caption word wrap");
    wrap->SetColor(Qt::white);
    wrap->SetShowCaption(true);
    wrap->SetWordWrap(true);
    wrap->SetCaption("面板标题可以自动换行显示在中间");
    wrap->setFont(UiFont("宋体", 16));
    wrap->SetDrawFrameLine(true);
    const QPixmap picture = QuestionIcon48();
    ImagePanel* plain = addPanel("picture dsNormal");
    plain->SetPicture(picture);
    ImagePanel* centred = addPanel("picture centred");
    centred->SetPicture(picture);
    centred->SetCenter(true);
    ImagePanel* stretch = addPanel("picture stretch, proportional");
    stretch->SetPicture(picture);
    stretch->SetDrawStyle(ImagePanel::dsStretch);
    stretch->SetProportional(true);
    ImagePanel* tile = addPanel("picture tile");
    tile->SetPicture(InfoIcon48());
    tile->SetDrawStyle(ImagePanel::dsTile);
    return GrabWidget(sheet.Widget());
}

}  // namespace

// The menu shots pass bar width, extra states and active index. Index 1 is the reports item and
// index 4 the disabled one, so inserting an item in MainStyleMenu means changing these numbers
// too.
GalleryShots KitGalleryShots() {
    return {
        {"kit_buttons", RenderButtons},
        {"kit_title_bars", RenderTitleBars},
        {"kit_images", RenderTitleImages},
        {"kit_menu", [] { return RenderMenu(0, false, -1); }},
        {"kit_menu_selected", [] { return RenderMenu(24, true, 1); }},
        {"kit_menu_disabled_active", [] { return RenderMenu(24, true, 4); }},
        {"kit_panels", RenderPanels},
    };
}

}  // namespace tillora
