/*
 * Drives real ButtonGrid widgets through clicks, key presses and mouse events, then reads back
 * texts, colours, visibility, page numbers and emitted signals. Fixture tests call Build() first,
 * which sets the style and the page-button count and creates the buttons, and then SetBtnObject(),
 * which lays the keys on them. The shared Click spy shows which actions are reported as key
 * clicks. The last two tests make their own grids, for shapes too small for their page buttons and
 * for the keypad loader.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ui/button_grid.h"
#include "ui/button_grid_setup.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

const QColor kUp(Qt::white);
// BgrColor() takes red from the low byte of the number, as the record colours below show: 255 is
// pure red.
const QColor kDown = BgrColor(16764778);
const QColor kText = BgrColor(4013373);
const QColor kDownText(Qt::white);

// Names run K1, K2, ... and captions 键1, 键2, ..., so a test can tell which of the two a button
// shows.
std::vector<GridButton> Keys(int count) {
    std::vector<GridButton> keys;
    for (int i = 1; i <= count; ++i)
        keys.push_back(ParseGridKeyLine("K" + std::to_string(i) + "=键" + std::to_string(i)));
    return keys;
}

class ButtonGridTest : public ::testing::Test {
protected:
    // A 3 x 4 grid in the given style with `pageButtons` special buttons.
    void Build(SelectionStyle style, int pageButtons = 0) {
        grid.setObjectName("TestGrid");
        grid.resize(482, 320);
        InitGridStyle(grid, 3, 4, style, kDown, kUp, kDownText, kText, "宋体", false, 14, 1);
        // Must come before InitItemBox(), because the count takes effect only when the buttons are
        // built.
        grid.SetSpButtonCount(pageButtons);
        grid.InitItemBox(true);
    }

    // isVisibleTo() asks whether a button would show if the grid did, so the count works although
    // no test shows the grid.
    int VisibleButtons() const {
        int count = 0;
        for (int slot = 0; slot < grid.ButtonCount(); ++slot) {
            if (grid.Button(slot)->isVisibleTo(&grid)) ++count;
        }
        return count;
    }

    ButtonGrid grid;
    // Declared after grid, since members are built in order: the grid must exist when the spy
    // connects to it, and it outlives the spy.
    QSignalSpy clicks{&grid, &ButtonGrid::Click};
};

TEST_F(ButtonGridTest, FifteenKeysWithTwoPageButtonsPageDownAndBack) {
    Build(bssNone, 2);
    grid.SetBtnObject(Keys(15));
    EXPECT_EQ(grid.DataCount(), 15);
    // Ten keys and the two page buttons.
    EXPECT_EQ(VisibleButtons(), 12);
    EXPECT_EQ(grid.Button(9)->text(), "键10");
    EXPECT_EQ(grid.Button(10)->text(), "▲");
    EXPECT_EQ(grid.Button(11)->text(), "▼");
    EXPECT_EQ(grid.Button(11)->font().pointSize(), 20);
    EXPECT_EQ(grid.CurrPageNum(), 1);

    grid.Button(11)->click();
    EXPECT_EQ(grid.CurrPageNum(), 2);
    EXPECT_EQ(grid.Button(0)->text(), "键11");
    EXPECT_EQ(grid.Button(4)->text(), "键15");
    for (int slot = 5; slot < 10; ++slot) EXPECT_FALSE(grid.Button(slot)->isVisibleTo(&grid));
    // Five keys and the two page buttons; the five unused key slots are hidden, but the page
    // buttons stay.
    EXPECT_EQ(VisibleButtons(), 7);

    grid.Button(10)->click();
    EXPECT_EQ(grid.CurrPageNum(), 1);
    EXPECT_EQ(grid.Button(0)->text(), "键1");
    EXPECT_EQ(VisibleButtons(), 12);
    EXPECT_EQ(clicks.count(), 0);  // paging is no key click
}

TEST_F(ButtonGridTest, OnePageButtonPagesDownAndWrapsToTheFirstPage) {
    Build(bssNone, 1);
    grid.SetBtnObject(Keys(25));  // 11 key slots: pages of 11, 11, 3
    IconButton* down = grid.Button(11);
    EXPECT_EQ(down->text(), "▼");
    down->click();
    down->click();
    EXPECT_EQ(grid.CurrPageNum(), 3);
    // Pages one and two hold 22 keys, so keys 23 to 25 take slots 0 to 2.
    EXPECT_EQ(grid.Button(2)->text(), "键25");
    down->click();
    EXPECT_EQ(grid.CurrPageNum(), 1);
    EXPECT_EQ(grid.Button(0)->text(), "键1");
}

TEST_F(ButtonGridTest, ConnectedPageHandlerReplacesThePaging) {
    Build(bssNone, 2);
    grid.SetBtnObject(Keys(15));
    // Connecting the spy is enough to count as a handler: the grid then emits PageDownClick and
    // leaves the page alone. In the tests above nothing is connected and the same click turns the
    // page.
    QSignalSpy pageDown(&grid, &ButtonGrid::PageDownClick);
    grid.Button(11)->click();
    EXPECT_EQ(pageDown.count(), 1);
    EXPECT_EQ(grid.CurrPageNum(), 1);
}

TEST_F(ButtonGridTest, WithBssNoneAClickSelectsButNothingChangesColour) {
    Build(bssNone);
    grid.SetBtnObject(Keys(12));
    grid.Button(2)->click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K3");
    EXPECT_EQ(grid.SelectedKey().KeyText, "键3");
    EXPECT_EQ(grid.SelectedSlot(), 2);
    // The selection is recorded, yet with this style even the chosen button must keep its up
    // colours and not be down.
    for (int slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(grid.Button(slot)->Color(), kUp);
        EXPECT_EQ(grid.Button(slot)->FontColor(), kText);
        EXPECT_FALSE(grid.Button(slot)->Down());
    }
}

TEST_F(ButtonGridTest, WithBssDownColorTheSelectedKeyTakesTheDownColours) {
    Build(bssDownColor);
    grid.SetBtnObject(Keys(12));
    EXPECT_TRUE(grid.SelectFirstKey());
    EXPECT_GE(clicks.count(), 1);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K1");
    EXPECT_EQ(grid.Button(0)->Color(), kDown);
    EXPECT_EQ(grid.Button(0)->FontColor(), kDownText);
    EXPECT_TRUE(grid.Button(0)->Down());

    grid.Button(5)->click();
    // A new selection must repaint two buttons: the old one returns to the up colours and the new
    // one takes the down colours.
    EXPECT_EQ(grid.Button(0)->Color(), kUp);
    EXPECT_FALSE(grid.Button(0)->Down());
    EXPECT_EQ(grid.Button(5)->Color(), kDown);
    EXPECT_TRUE(grid.Button(5)->Down());
}

TEST_F(ButtonGridTest, KeyColoursFromTheRecord) {
    Build(bssDownColor);
    auto keys = Keys(5);
    keys[0].BtnColor = "255";
    keys[1].BtnColor = "红色";  // not a number: the up colour stays
    keys[2].MarkFlag = "Y";
    keys[3].BtnFontColor = "16711680";
    grid.SetBtnObject(keys);
    EXPECT_EQ(grid.Button(0)->Color(), QColor(255, 0, 0));
    EXPECT_EQ(grid.Button(1)->Color(), kUp);
    // MarkFlag "Y" alone gives a red button with white text, although the record names no colour.
    EXPECT_EQ(grid.Button(2)->Color(), QColor(255, 0, 0));
    EXPECT_EQ(grid.Button(2)->FontColor(), QColor(Qt::white));
    // 16711680 is 255 x 65536, a full third byte, which is blue here.
    EXPECT_EQ(grid.Button(3)->FontColor(), QColor(0, 0, 255));

    // Selecting another key keeps each key's own colours.
    grid.Button(4)->click();
    EXPECT_EQ(grid.Button(0)->Color(), QColor(255, 0, 0));
    EXPECT_EQ(grid.Button(2)->Color(), QColor(255, 0, 0));
}

TEST_F(ButtonGridTest, BookAndWarningMarksShowWithTheirTexts) {
    Build(bssSelPic);
    auto keys = Keys(3);
    keys[0].BookText = "已预订";
    keys[1].WarnText = "库存不足";
    grid.SetBtnObject(keys);
    EXPECT_TRUE(grid.IsMarkShown(0, "Book"));
    EXPECT_FALSE(grid.IsMarkShown(1, "Book"));
    EXPECT_TRUE(grid.IsMarkShown(1, "Warn"));
    EXPECT_FALSE(grid.IsMarkShown(0, "Warn"));
    grid.Button(2)->click();
    EXPECT_TRUE(grid.IsMarkShown(2, "Sel"));
    EXPECT_FALSE(grid.IsMarkShown(0, "Sel"));

    QSignalSpy book(&grid, &ButtonGrid::ImBkClick);
    // Picks the mark by its place among the button's label children, so adding or reordering
    // labels in the button would make this click hit another one.
    auto* bookMark = grid.Button(0)->findChildren<QLabel*>().at(2);
    QTest::mouseClick(bookMark, Qt::LeftButton);
    EXPECT_EQ(book.count(), 1);

    // Another page of keys without marks hides them.
    grid.SetBtnObject(Keys(3));
    // The buttons are reused for the new keys, so marks left from the previous keys would show on
    // the wrong ones.
    EXPECT_FALSE(grid.IsMarkShown(0, "Book"));
    EXPECT_FALSE(grid.IsMarkShown(1, "Warn"));
}

TEST_F(ButtonGridTest, SelectSpKeyShowsTheKeysPageAndCanStaySilent) {
    Build(bssDownColor, 2);
    grid.SetBtnObject(Keys(15));
    // Drops whatever the set-up emitted, so the counts below belong to the calls under test.
    clicks.clear();
    // The first flag allows a change of page and the second suppresses Click. K13 is on page two,
    // so with both false the call fails.
    EXPECT_FALSE(grid.SelectSpKey("K13", false, false));  // not on this page
    EXPECT_TRUE(grid.SelectSpKey("K13", true, true));
    EXPECT_EQ(grid.CurrPageNum(), 2);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K13");
    // K13 has index 12, which is slot 2 after the ten keys of page one.
    EXPECT_EQ(grid.Button(2)->Color(), kDown);
    EXPECT_EQ(clicks.count(), 0);
    // Page two is showing by now, so K12 is found without a page change, and this time Click is
    // emitted.
    EXPECT_TRUE(grid.SelectSpKey("K12", false, false));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonGridTest, KeyboardMovesTheSelection) {
    Build(bssDownColor);
    grid.SetBtnObject(Keys(10));
    grid.SelectFirstKey();
    // SelectFirstKey() emits Click as well; only the key presses should be counted.
    clicks.clear();
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K2");
    QTest::keyClick(&grid, Qt::Key_Down);
    // Down adds the four columns: slot 1 to slot 5, then slot 9.
    EXPECT_EQ(grid.SelectedKey().KeyName, "K6");
    QTest::keyClick(&grid, Qt::Key_Down);  // slot 9: the last key
    EXPECT_EQ(grid.SelectedKey().KeyName, "K10");
    QTest::keyClick(&grid, Qt::Key_Down);  // slot 13 does not exist
    EXPECT_EQ(grid.SelectedKey().KeyName, "K10");
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K1");
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K10");
    // Six presses, of which the one with no target slot emits nothing.
    EXPECT_EQ(clicks.count(), 5);
}

TEST_F(ButtonGridTest, MouseMoveAsClickAndDoubleClick) {
    Build(bssDownColor);
    grid.SetMouseMoveAsClick(true);
    grid.SetBtnObject(Keys(4));
    QSignalSpy doubleClicks(&grid, &ButtonGrid::DblClick);
    const QPointF inside(5, 5);
    // The event is built by hand and sent straight to the button, so the test does not depend on
    // where the real pointer is.
    QEnterEvent enter(inside, inside, inside);
    QApplication::sendEvent(grid.Button(3), &enter);
    EXPECT_EQ(grid.SelectedKey().KeyName, "K4");
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(grid.Button(3), Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(ButtonGridTest, BlankButtonsShowOnlyWhenAsked) {
    Build(bssNone);
    grid.SetShowBlankBtn(true);
    grid.SetBtnObject(Keys(3));
    EXPECT_EQ(VisibleButtons(), 12);
    grid.Button(7)->click();  // a blank button does nothing
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonGridTest, InitItemBoxRebuildsOnlyWhenAsked) {
    Build(bssNone);
    grid.SetBtnObject(Keys(3));
    IconButton* first = grid.Button(0);
    grid.InitItemBox(false);
    // The same pointer shows that the buttons were kept, and the keys with them.
    EXPECT_EQ(grid.Button(0), first);
    EXPECT_EQ(grid.DataCount(), 3);
    grid.SetRowCount(0);  // taken as one row
    // One row of the four columns set by Build() gives four buttons. The rebuild also drops the
    // keys, so there is nothing left to select.
    grid.InitItemBox(true);
    EXPECT_EQ(grid.ButtonCount(), 4);
    EXPECT_EQ(grid.DataCount(), 0);
    EXPECT_FALSE(grid.SelectFirstKey());
}

// Page down has first claim on the last slot: a 1 x 1 grid asked for two page buttons shows only
// ▼, and a 1 x 3 grid keeps one slot for a key.
TEST(ButtonGridSlots, PageButtonsNeverTakeMoreSlotsThanTheGridHas) {
    const struct {
        int rows;
        int columns;
        int pageButtons;
        std::vector<QString> captions;  // per slot after three keys are set
    } cases[] = {
        {1, 1, 2, {"▼"}},        {1, 1, 1, {"▼"}},
        {1, 2, 2, {"▲", "▼"}},   {1, 3, 2, {"键1", "▲", "▼"}},
        {2, 1, 1, {"键1", "▼"}},
    };
    for (const auto& c : cases) {
        ButtonGrid grid;
        grid.resize(200, 100);
        grid.SetRowCount(c.rows);
        grid.SetColCount(c.columns);
        grid.SetSpButtonCount(c.pageButtons);
        grid.InitItemBox(true);
        grid.SetBtnObject(Keys(3));
        ASSERT_EQ(grid.ButtonCount(), static_cast<int>(c.captions.size()));
        for (int slot = 0; slot < grid.ButtonCount(); ++slot) {
            EXPECT_EQ(grid.Button(slot)->text(), c.captions[slot]) << c.rows << "x" << c.columns;
        }
        // Some of these grids have no key slot left, so paging has no page size to work with; the
        // calls must still return.
        grid.doPageDown();
        grid.doPageUp();
        // A changed count applies at the next build, never to the buttons built.
        grid.SetSpButtonCount(0);
        grid.SetBtnObject(Keys(2));
        EXPECT_EQ(grid.Button(grid.ButtonCount() - 1)->text(), "▼");
    }
}

TEST(LoadNumPadKeys, LaysOutTheKeypadAndSelectsItsFirstKey) {
    ButtonGrid grid;
    grid.setObjectName("Keypad");
    grid.resize(482, 320);
    // Connected before the load, because the loader's own selection of the first key already emits
    // the one Click expected below.
    QSignalSpy clicks(&grid, &ButtonGrid::Click);
    LoadNumPadKeys("微软雅黑", grid);
    ASSERT_EQ(grid.ButtonCount(), 12);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.CurrentSelectionStyle(), bssNone);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.SelectedKey().KeyName, "BNum7");
    const char* const captions[] = {"7", "8", "9", "←", "4", "5", "6", ".", "1", "2", "3", "0"};
    for (int slot = 0; slot < 12; ++slot) {
        IconButton* button = grid.Button(slot);
        // Button names are the grid's object name, "Item" and the slot, such as KeypadItem0, so
        // the grid must be named before the load.
        EXPECT_EQ(button->objectName(), "KeypadItem" + QString::number(slot));
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[slot]));
        EXPECT_EQ(button->Color(), QColor(Qt::white));
        EXPECT_EQ(button->FontColor(), BgrColor(4013373));
        EXPECT_EQ(button->font().pointSize(), 25);
        EXPECT_FALSE(button->DrawBorder());
        EXPECT_FALSE(button->DrawGradient());
    }
    EXPECT_EQ(grid.Button(0)->geometry(), QRect(1, 1, 119, 105));
    // Left is 3 x 119 + 4 = 361 and top 2 x 105 + 3 = 213, counting the 1 px gaps.
    EXPECT_EQ(grid.Button(11)->geometry(), QRect(361, 213, 119, 105));
}

}  // namespace
}  // namespace tillora
