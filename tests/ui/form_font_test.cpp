/*
 * Checks that ApplyFormFont() gives a new face to labels, panels, buttons, menus and combo boxes
 * under a window, while it keeps the label's size and passes over check boxes, button grids, image
 * panels and the window itself. A second test covers the default of the interface font name.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>

#include "ui/button_grid.h"
#include "ui/form_font.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/image_panel.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

TEST(ApplyFormFont, GivesTheFaceToTheKitsControlsAndKeepsSizes) {
    const QString other = "DejaVu Sans";
    // Without this face installed, a control that was passed over could not be told from one that
    // was changed.
    if (!QFontDatabase::hasFamily(other)) GTEST_SKIP() << other.toStdString() << " not installed";

    QWidget window;
    QFont start(other);
    start.setPixelSize(13);
    window.setFont(start);
    auto* panel = new QFrame(&window);
    auto* label = new QLabel("收款金额(元)", panel);
    label->setFont(UiFont(other, 21));
    auto* bar = new FramedWindow(&window);
    auto* button = new FlatButton(panel);
    auto* menu = new PopupMenu(&window);
    auto* combo = new QComboBox(&window);
    auto* check = new QCheckBox(&window);
    check->setFont(QFont(other));
    auto* grid = new ButtonGrid(&window);
    grid->SetFontName(other);
    grid->InitItemBox(false);
    auto* image = new ImagePanel(&window);
    // An explicit font, so the result does not depend on what the control inherits from the
    // window.
    image->setFont(QFont(other));

    ApplyFormFont("宋体", window);
    const QString face = ResolveFontFamily("宋体");
    ASSERT_NE(face, other);
    EXPECT_EQ(label->font().family(), face);
    EXPECT_EQ(label->font().pixelSize(), 21);
    EXPECT_EQ(panel->font().family(), face);
    EXPECT_EQ(bar->font().family(), face);
    EXPECT_EQ(button->font().family(), face);
    EXPECT_EQ(combo->font().family(), face);
    EXPECT_EQ(menu->FontName(), "宋体");
    EXPECT_EQ(menu->ItemFont().family(), face);
    EXPECT_EQ(check->font().family(), other);
    EXPECT_EQ(grid->Button(0)->font().family(), other);
    EXPECT_EQ(image->font().family(), other);
    EXPECT_EQ(window.font().family(), other);  // the window itself keeps its font
}

TEST(GetSysFontName, NamesAFaceAndTheInterfaceFontDefaultsToIt) {
    EXPECT_FALSE(GetSysFontName().isEmpty());
    EXPECT_EQ(InterfaceFontName(), GetSysFontName());
    SetInterfaceFontName("微软雅黑");
    EXPECT_EQ(InterfaceFontName(), "微软雅黑");
    // The name is shared by the whole process, so it is cleared for the tests that follow.
    SetInterfaceFontName(QString());
}

}  // namespace
}  // namespace tillora
