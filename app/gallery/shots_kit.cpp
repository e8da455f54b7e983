// Gallery pictures of the widget kit: buttons, title bars, popup menu, panels.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "app/gallery/gallery.h"
#include "widgets/bgr_color.h"
#include "widgets/kit_images.h"
#include "widgets/sc_img_panel.h"
#include "widgets/tqv_cust_form_md.h"
#include "widgets/tqv_pop_menu.h"
#include "widgets/tqv_rz_button.h"
#include "widgets/ui_font.h"

namespace tillora {

namespace {

enum class ButtonState { Normal, Hover, Pressed, Disabled };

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

void ApplyState(TQvRzButton& button, ButtonState state) {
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

const std::vector<std::pair<ButtonState, QString>>& States() {
    static const std::vector<std::pair<ButtonState, QString>> states = {
        {ButtonState::Normal, "normal"},
        {ButtonState::Hover, "hover"},
        {ButtonState::Pressed, "pressed"},
        {ButtonState::Disabled, "disabled"}};
    return states;
}

QImage RenderButtons() {
    StateSheet sheet(4);
    struct Face {
        QString name;
        QColor face;
        QColor text;
    };
    const std::vector<Face> faces = {{"grey 14935011", BgrColor(14935011), QColor(128, 128, 128)},
                                     {"blue 16764778", BgrColor(16764778), Qt::white},
                                     {"收款 16764778 24px", BgrColor(16764778), Qt::white}};
    std::vector<std::pair<TQvRzButton*, ButtonState>> pending;
    for (const Face& face : faces) {
        for (const auto& [state, stateName] : States()) {
            const bool collect = face.name.startsWith("收款");
            auto* button =
                StyledButton<TQvRzButton>(collect ? "收款" : "确定(&O)", face.face, face.text);
            if (collect) {
                button->setFont(UiFont(QString(), 24));
                button->setFixedSize(200, 56);
            }
            sheet.Add(face.name + " · " + stateName, button);
            pending.push_back({button, state});
        }
    }
    // Text styles and border on a mid-grey face.
    const std::vector<std::pair<TQvRzButton::TTextStyle, QString>> styles = {
        {TQvRzButton::tsNormal, "tsNormal + border"},
        {TQvRzButton::tsRaised, "tsRaised"},
        {TQvRzButton::tsRecessed, "tsRecessed"},
        {TQvRzButton::tsShadow, "tsShadow"}};
    for (const auto& [style, name] : styles) {
        auto* button = StyledButton<TQvRzButton>("文字效果 Text", BgrColor(12632256), Qt::black);
        button->SetTextStyle(style);
        button->SetQvDrawBorder(style == TQvRzButton::tsNormal);
        button->SetFrameColor(QColor(90, 90, 90));
        sheet.Add(name, button);
    }
    auto* classic = StyledButton<TQvRzButton>("非平面 HotTrack off", BgrColor(14935011), Qt::black);
    classic->SetHotTrack(false);
    sheet.Add("HotTrack false", classic);
    auto* gradient = StyledButton<TQvRzButton>("渐变 Gradient", BgrColor(16764778), Qt::white);
    gradient->SetQvDrawGradient(true);
    sheet.Add("QvDrawGradient", gradient);
    auto* glyphLeft = StyledButton<TQvRzBitBtn>("提示信息", BgrColor(14935011), Qt::black);
    glyphLeft->SetGlyph(InfoIcon48().scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    sheet.Add("TQvRzBitBtn glyph left", glyphLeft);
    auto* glyphTop = StyledButton<TQvRzBitBtn>("确认", BgrColor(14935011), Qt::black);
    glyphTop->setFixedSize(161, 80);
    glyphTop->SetLayout(TQvRzBitBtn::blGlyphTop);
    glyphTop->SetGlyph(
        QuestionIcon48().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    sheet.Add("TQvRzBitBtn glyph top", glyphTop);

    auto* focused =
        StyledButton<TQvRzButton>("确定(&O)", BgrColor(14935011), QColor(128, 128, 128));
    sheet.Add("grey 14935011 · focused", focused);

    QWidget& widget = sheet.Widget();
    widget.show();
    QApplication::processEvents();
    for (auto& [button, state] : pending) ApplyState(*button, state);
    focused->setFocus();
    return GrabWidget(widget);
}

TQvCustFormMd* AddBar(StateSheet& sheet, const QString& caption, const QColor& color,
                      const QColor& text) {
    auto* holder = new QWidget;
    holder->setFixedSize(482, TQvCustFormMd::kBarHeight);
    auto* bar = new TQvCustFormMd(holder);
    bar->setGeometry(0, 0, 482, TQvCustFormMd::kBarHeight);
    bar->SetColor(color);
    bar->SetFontColor(text);
    bar->SetCaption(caption);
    bar->setFont(UiFont(QString(), 16));
    sheet.Add(caption, holder);
    return bar;
}

QImage RenderTitleBars() {
    StateSheet sheet(1);
    const QColor dark = BgrColor(6050900);
    AddBar(sheet, "确认信息 (close only, white)", Qt::white, Qt::black);
    TQvCustFormMd* main = AddBar(sheet, "Tillora-Win版 (more, min, close)", dark, Qt::white);
    main->SetExBtnMin(true);
    main->SetExBtnMore(true);
    TQvCustFormMd* all = AddBar(sheet, "all buttons, close hover", dark, Qt::white);
    all->SetExBtnMin(true);
    all->SetExBtnMax(true);
    all->SetExBtnMore(true);
    TQvCustFormMd* pressed = AddBar(sheet, "close pressed, min hover", Qt::white, Qt::black);
    pressed->SetExBtnMin(true);
    pressed->SetExBtnMax(true);
    TQvCustFormMd* moreHover = AddBar(sheet, "more hover, max pressed", dark, Qt::white);
    moreHover->SetExBtnMore(true);
    moreHover->SetExBtnMax(true);
    TQvCustFormMd* fade = AddBar(sheet, "fdUpDown fade, frame line 4227327", Qt::white, Qt::black);
    fade->SetExFadeStyle(TQvCustFormMd::fdUpDown);
    fade->SetExFadeUpColor(Qt::white);
    fade->SetExFadeDownColor(BgrColor(16764778));
    fade->SetExDrawFrameLine(true);
    fade->SetExDrawFrameColor(BgrColor(4227327));
    TQvCustFormMd* fadeUp = AddBar(sheet, "fdUp fade", Qt::white, Qt::white);
    fadeUp->SetExFadeStyle(TQvCustFormMd::fdUp);
    fadeUp->SetExFadeUpColor(BgrColor(16764778));
    fadeUp->SetExFadeDownColor(dark);

    QWidget& widget = sheet.Widget();
    widget.show();
    QApplication::processEvents();
    SetHover(*all->CloseButton());
    pressed->CloseButton()->setDown(true);
    SetHover(*pressed->MinButton());
    SetHover(*moreHover->MoreButton());
    moreHover->MaxButton()->setDown(true);
    return GrabWidget(widget);
}

QImage RenderTitleImages() {
    StateSheet sheet(3);
    for (const QString& name : TitleButtonImageNames()) {
        auto* tile = new QLabel;
        tile->setFixedSize(kTitleButtonSize * 2 + 8, kTitleButtonSize);
        tile->setAutoFillBackground(true);
        QPixmap both(tile->size());
        both.fill(Qt::white);
        {
            const QPixmap image = TitleButtonImage(name);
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
std::unique_ptr<TQvPopMenu> MainStyleMenu(int barWidth, bool withStates) {
    auto menu = std::make_unique<TQvPopMenu>();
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

QImage RenderMenu(int barWidth, bool withStates, int activeIndex) {
    std::unique_ptr<TQvPopMenu> menu = MainStyleMenu(barWidth, withStates);
    menu->popup(QPoint(20, 20));
    QApplication::processEvents();
    const QList<QAction*> actions = menu->actions();
    if (activeIndex >= 0) menu->setActiveAction(actions.at(activeIndex));
    QApplication::processEvents();
    return menu->grab().toImage();
}

QImage RenderPanels() {
    StateSheet sheet(4);
    auto addPanel = [&sheet](const QString& caption) {
        auto* panel = new TScImgPanel;
        panel->setFixedSize(180, 110);
        sheet.Add(caption, panel);
        return panel;
    };
    TScImgPanel* up = addPanel("fdUp white→grey");
    up->SetQvDrawFade(true);
    up->SetFadeStyle(TScImgPanel::fdUp);
    TScImgPanel* normal = addPanel("fdNormal + frame");
    normal->SetQvDrawFade(true);
    normal->SetFadeStyle(TScImgPanel::fdNormal);
    normal->SetQvFdBackColor(BgrColor(16764778));
    normal->SetQvDrawFrameLine(true);
    normal->SetQvFrameColor(BgrColor(4227327));
    TScImgPanel* selected = addPanel("fdSelected + caption");
    selected->SetQvDrawFade(true);
    selected->SetFadeStyle(TScImgPanel::fdSelected);
    selected->SetQvSelectedColor(BgrColor(16764778));
    selected->SetShowCaption(true);
    selected->SetCaption("已选中的面板");
    selected->SetFontColor(Qt::white);
    selected->setFont(UiFont("宋体", 16));
    TScImgPanel* wrap = addPanel("caption word wrap");
    wrap->SetColor(Qt::white);
    wrap->SetShowCaption(true);
    wrap->SetWordWrap(true);
    wrap->SetCaption("面板标题可以自动换行显示在中间");
    wrap->setFont(UiFont("宋体", 16));
    wrap->SetQvDrawFrameLine(true);
    const QPixmap picture = QuestionIcon48();
    TScImgPanel* plain = addPanel("picture dsNormal");
    plain->SetPicture(picture);
    TScImgPanel* centred = addPanel("picture centred");
    centred->SetPicture(picture);
    centred->SetCenter(true);
    TScImgPanel* stretch = addPanel("picture stretch, proportional");
    stretch->SetPicture(picture);
    stretch->SetDrawStyle(TScImgPanel::dsStretch);
    stretch->SetProportional(true);
    TScImgPanel* tile = addPanel("picture tile");
    tile->SetPicture(InfoIcon48());
    tile->SetDrawStyle(TScImgPanel::dsTile);
    return GrabWidget(sheet.Widget());
}

}  // namespace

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
