/*
 * Drives the title bar, buttons, painted images, popup menu and font fallback through real Qt
 * widgets, and checks geometry, pixels, signals and window state. Several tests show their window
 * and wait until it is exposed before they send input, because activation, focus and maximising
 * concern a window on screen. The menu tests share a fixture that builds and pops up a new menu
 * for each of them. Widgets need a running QApplication, so one must exist before these tests
 * start.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/kit_images.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

// Delivers one mouse event straight to `target`, with widget and screen positions both chosen by
// the caller, which dragging needs. `buttons` is what is held down after the event, so it is empty
// for a release. sendEvent handles the event before it returns and takes no ownership, so the
// event can live on the stack.
void SendMouse(QWidget& target, QEvent::Type type, QPoint local, QPoint global,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

TEST(TitleBar, MakesItsWindowBorderlessAndIs48PixelsHigh) {
    QDialog dialog;
    // Declared after the dialog, the bar is destroyed first and leaves its parent; in the other
    // order the dialog would delete a stack object.
    FramedWindow bar(&dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(bar.height(), 48);
    EXPECT_TRUE(bar.ExBtnClose());
    EXPECT_FALSE(bar.ExBtnMax());
    EXPECT_EQ(bar.CaptionLeft(), 10);
    bar.SetExBtnMore(true);
    // The More button takes the first 48 pixels of the bar, so the caption starts 5 pixels after
    // it.
    EXPECT_EQ(bar.CaptionLeft(), 53);
}

TEST(TitleBar, ButtonsSitCloseRightMaxLeftOfItMinLeftOfThatMoreLeft) {
    QWidget window;
    auto* bar = new FramedWindow(&window);
    bar->setGeometry(0, 0, 400, 48);
    bar->SetExBtnMin(true);
    bar->SetExBtnMore(true);
    // Without the maximise button, minimise stands directly left of close.
    EXPECT_EQ(bar->CloseButton()->geometry(), QRect(352, 0, 48, 48));
    EXPECT_EQ(bar->MinButton()->geometry(), QRect(304, 0, 48, 48));
    // Enabling maximise after the others pushes minimise one place to the left, so the setter has
    // to lay the buttons out again.
    bar->SetExBtnMax(true);
    EXPECT_EQ(bar->MaxButton()->geometry(), QRect(304, 0, 48, 48));
    EXPECT_EQ(bar->MinButton()->geometry(), QRect(256, 0, 48, 48));
    EXPECT_EQ(bar->MoreButton()->geometry(), QRect(0, 0, 48, 48));
}

TEST(TitleBar, CloseActsOnlyWhenReleasedOverTheButtonAndEndsADialogRejected) {
    QDialog dialog;
    dialog.resize(300, 200);
    auto* bar = new FramedWindow(&dialog);
    bar->setGeometry(0, 0, 300, 48);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAbstractButton* close = bar->CloseButton();

    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(24, 24));
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-60, 24));  // outside
    EXPECT_TRUE(dialog.isVisible());

    // A new dialog's result is already 0, the value of Rejected. Setting -1 first shows that
    // closing really wrote the result.
    dialog.setResult(-1);
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(24, 24));
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TitleBar, DraggingABarThatSitsOnAPanelMovesTheWholeWindow) {
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 400, 60);
    auto* bar = new FramedWindow(panel);
    bar->setGeometry(0, 0, 400, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (QGuiApplication::platformName() != "offscreen") {
        GTEST_SKIP() << "a real window system moves the window itself, not on these events";
    }
    const QPoint start = window.pos();

    // The screen position moves from (250, 120) to (280, 160), and the window has to follow by the
    // same (30, 40). The local positions are the screen ones minus the window's origin at (100,
    // 100).
    SendMouse(*bar, QEvent::MouseButtonPress, {150, 20}, {250, 120}, Qt::LeftButton);
    SendMouse(*bar, QEvent::MouseMove, {180, 60}, {280, 160}, Qt::LeftButton);
    SendMouse(*bar, QEvent::MouseButtonRelease, {180, 60}, {280, 160}, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 40));
    // The panel is the bar's direct parent. That it stays put inside the window shows that the
    // drag moved the top-level window and not just the parent.
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
}

TEST(TitleBar, DoubleClickMaximisesOnlyWithTheMaximiseButton) {
    QWidget window;
    window.resize(400, 300);
    auto* bar = new FramedWindow(&window);
    bar->setGeometry(0, 0, 400, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The point at x = 150 is on the free part of the bar, left of close at 352 and, later,
    // maximise at 304. The same double click is repeated below, so only the button's presence
    // differs.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_FALSE(window.isMaximized());
    bar->SetExBtnMax(true);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_TRUE(window.isMaximized());
}

TEST(TitleBar, MoreButtonRaisesMoreClick) {
    QWidget window;
    auto* bar = new FramedWindow(&window);
    bar->setGeometry(0, 0, 300, 48);
    bar->SetExBtnMore(true);
    // A spy records only what is emitted after it is attached, so it has to come before the click.
    QSignalSpy more(bar, &FramedWindow::MoreClick);
    QTest::mouseClick(bar->MoreButton(), Qt::LeftButton);
    EXPECT_EQ(more.count(), 1);
}

TEST(KitImages, AllFifteenTitleImagesAndBothIconsArePainted) {
    const QStringList names = TitleButtonImageNames();
    EXPECT_EQ(names.size(), 15);
    for (const QString& name : names) {
        const QPixmap image = TitleButtonImage(name);
        EXPECT_EQ(image.size(), QSize(48, 48)) << name.toStdString();
    }
    // The hover image fills its background up to the corner, while the normal one is transparent
    // there and lets the bar's colour through.
    EXPECT_TRUE(TitleButtonImage("CloseHoverMd").toImage().pixelColor(2, 2).alpha() > 0);
    EXPECT_TRUE(TitleButtonImage("CloseNormalMd").toImage().pixelColor(2, 2).alpha() == 0);
    EXPECT_TRUE(TitleButtonImage("NoSuchMd").isNull());
    EXPECT_EQ(InfoIcon48().size(), QSize(48, 48));
    EXPECT_EQ(QuestionIcon48().size(), QSize(48, 48));
}

TEST(FlatButton, PressedFaceIsTenPercentDarkerAndDrawnSo) {
    FlatButton button;
    button.resize(100, 40);
    button.SetColor(QColor(200, 100, 50));
    EXPECT_EQ(button.FaceColor(), QColor(200, 100, 50));
    // setDown gives the pressed state without a mouse and without emitting a click.
    button.setDown(true);
    // Each channel is multiplied by 0.9: 200, 100 and 50 become 180, 90 and 45.
    EXPECT_EQ(button.FaceColor(), QColor(180, 90, 45));
    // grab paints the widget without showing it. No caption or picture is set, so the sampled
    // point is bare face.
    EXPECT_EQ(button.grab().toImage().pixelColor(5, 5), QColor(180, 90, 45));
}

TEST(FlatButton, SpaceBarClicksTheFocusedButton) {
    QWidget window;
    auto* button = new FlatButton(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // setFocus takes effect only in the active window; elsewhere Qt just remembers the widget for
    // later.
    QApplication::setActiveWindow(&window);
    button->setFocus();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(FlatButton, ModalResultEndsTheDialogBeforeTheClickHandlerRuns) {
    QDialog dialog;
    auto* button = new IconButton(&dialog);
    button->SetModalResult(2);
    // The starting value tells a handler that never ran (-1) from one that ran before the dialog
    // had its result (0). Handlers may rely on reading the final result.
    int resultSeenByHandler = -1;
    QObject::connect(button, &QAbstractButton::clicked,
                     [&] { resultSeenByHandler = dialog.result(); });
    dialog.show();
    button->click();
    EXPECT_EQ(resultSeenByHandler, 2);
    EXPECT_FALSE(dialog.isVisible());

    // No modal result: the dialog stays.
    QDialog other;
    auto* plain = new FlatButton(&other);
    other.show();
    plain->click();
    EXPECT_TRUE(other.isVisible());
}

TEST(FlatButton, BitButtonShowsTheDownPictureOnlyWithBothPicturesAndTheFlag) {
    // Solid, distinct colours make one pixel enough to tell which picture was chosen.
    QPixmap up(8, 8);
    up.fill(Qt::red);
    QPixmap down(8, 8);
    down.fill(Qt::blue);
    QPixmap glyph(8, 8);
    glyph.fill(Qt::green);
    IconButton button;
    button.SetGlyph(glyph);
    button.SetPicture(up);
    button.SetPictureDown(down);
    button.SetDownColorBSel(true);
    // Without the draw flag the glyph wins, even though both pictures are set. With it, the down
    // picture shows while the SetDownColorBSel value is true, and the up picture once it is false.
    EXPECT_EQ(button.ShownPicture().toImage().pixelColor(0, 0), QColor(Qt::green));
    button.SetDrawDownColorGlyph(true);
    EXPECT_EQ(button.ShownPicture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    button.SetDownColorBSel(false);
    EXPECT_EQ(button.ShownPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
}

// Gives each test a new menu, already on screen, holding an enabled item, a separator and a
// disabled item in that order. The menu owns the actions, so the two pointers are valid as long as
// it lives. Fill and border share one colour, which lets tests find the highlight by exact pixel
// value.
class PopMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu.SetColor(Qt::white);
        menu.SetFontColor(Qt::black);
        menu.SetSelectedColor(kSelected);
        menu.SetSelectedBorderColor(kSelected);
        menu.SetUseSystemFont(false);
        menu.SetFontSize(14);
        enabled = menu.addAction("参数设置(&S)");
        menu.addSeparator();
        disabled = menu.addAction("禁用的项目");
        disabled->setEnabled(false);
        // popup returns at once, where exec would block in the menu's own event loop and the test
        // could send nothing.
        menu.popup(QPoint(10, 10));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }

    // Moves the mouse over an action as a user would.
    void Hover(QAction* action) {
        const QPoint center = menu.actionGeometry(action).center();
        // The event goes straight to the menu, so the real pointer is neither needed nor moved.
        // Pending events are then processed so that the highlight is up to date before pixels are
        // read.
        QMouseEvent move(QEvent::MouseMove, center, menu.mapToGlobal(center), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&menu, &move);
        QApplication::processEvents();
    }

    // Counts exact matches inside the item, leaving out a one-pixel edge. Smoothed glyph edges are
    // blended colours and do not match, so checks on text can ask only for more than zero.
    int CountPixels(QAction* action, const QColor& color) {
        const QImage image = menu.grab().toImage();
        const QRect area = menu.actionGeometry(action).adjusted(1, 1, -1, -1);
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y) == color) ++count;
            }
        }
        return count;
    }

    const QColor kSelected = BgrColor(16764778);
    PopupMenu menu;
    QAction* enabled = nullptr;
    QAction* disabled = nullptr;
};

TEST_F(PopMenuTest, ItemsTakeTheMenuItemAndSeparatorHeights) {
    EXPECT_EQ(menu.actionGeometry(enabled).height(), 21);
    EXPECT_EQ(menu.actionGeometry(menu.actions().at(1)).height(), 21);
    menu.SetMenuItemHeight(30);
    // The menu is hidden and popped up again so that its items are laid out with the new height
    // before it is read.
    menu.hide();
    menu.popup(QPoint(10, 10));
    EXPECT_EQ(menu.actionGeometry(enabled).height(), 30);
}

TEST_F(PopMenuTest, EnabledItemUnderTheMouseIsFilledWithTheSelectedColour) {
    Hover(enabled);
    EXPECT_EQ(menu.activeAction(), enabled);
    EXPECT_GT(CountPixels(enabled, kSelected), 100);
}

TEST_F(PopMenuTest, DisabledItemIsGreyAndNeverHighlighted) {
    Hover(disabled);
    // Only the disabled item is ruled out; whether another item or none is active is left open.
    EXPECT_NE(menu.activeAction(), disabled);
    EXPECT_EQ(CountPixels(disabled, kSelected), 0);
    EXPECT_GT(CountPixels(disabled, QColor(128, 128, 128)), 0);
    // The enabled item is the counter-check: it has no such grey, so the grey found above belongs
    // to the disabled state.
    EXPECT_EQ(CountPixels(enabled, QColor(128, 128, 128)), 0);
}

TEST(UiFont, MissingWindowsFacesFallBackToAnInstalledChineseFace) {
    const QString cjk = InstalledCjkFamily();
    // The later checks compare with this family, so the test stops here when there is none.
    ASSERT_FALSE(cjk.isEmpty()) << "no CJK font installed (fonts-wqy-microhei)";
    EXPECT_TRUE(QFontDatabase::writingSystems(cjk).contains(QFontDatabase::SimplifiedChinese));
    for (const QString wanted : {"微软雅黑", "宋体", "MS Sans Serif", "", "No Such Face"}) {
        const QString resolved = ResolveFontFamily(wanted);
        EXPECT_TRUE(QFontDatabase::hasFamily(resolved)) << wanted.toStdString();
        // A machine may have some of these faces, so the fallback is demanded only for those it
        // lacks.
        if (!QFontDatabase::hasFamily(wanted)) {
            EXPECT_EQ(resolved, cjk) << wanted.toStdString();
        }
    }
    // An installed face stays, and Qt really uses what we resolved.
    EXPECT_EQ(ResolveFontFamily(cjk), cjk);
    const QFont font = UiFont("宋体", 21);
    // QFontInfo reports the face Qt really picked, while QFont::family would only repeat the one
    // requested.
    EXPECT_EQ(QFontInfo(font).family(), ResolveFontFamily("宋体"));
    EXPECT_EQ(font.pixelSize(), 21);
}

}  // namespace
}  // namespace tillora
