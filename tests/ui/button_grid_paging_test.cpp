/*
 * Checks the arithmetic behind a paged button grid without creating a widget: key lines, the split
 * of slots between keys and page buttons, paging, selection, cell geometry and arrow navigation,
 * plus the decoding of message box flags. The paging tests set the number of key slots and then a
 * key list, and read back which keys the current page shows. Slots and key indexes count from 0,
 * page numbers from 1, and -1 stands for no slot.
 */
#include <gtest/gtest.h>

#include "ui/button_grid_paging.h"
#include "ui/system_message_box_flags.h"

namespace tillora {
namespace {

// Goes through the line parser: Keys(2) gives K1 with caption 1 and K2 with caption 2, and Keys(0)
// an empty list.
std::vector<GridButton> Keys(int count) {
    std::vector<GridButton> keys;
    for (int i = 1; i <= count; ++i)
        keys.push_back(ParseGridKeyLine("K" + std::to_string(i) + "=" + std::to_string(i)));
    return keys;
}

// Reads the page slot by slot and writes "-" where KeyAtSlot() gives a negative index, so a partly
// filled page can be compared in one go.
std::vector<std::string> ShownNames(const ButtonGridPaging& paging) {
    std::vector<std::string> names;
    for (int slot = 0; slot < paging.KeySlots(); ++slot) {
        const int index = paging.KeyAtSlot(slot);
        names.push_back(index < 0 ? "-" : paging.Key(index).KeyName);
    }
    return names;
}

TEST(GridKeyLines, NameBeforeTheFirstEqualsSignCaptionAfterIt) {
    struct Case {
        std::string line, name, caption;
    };
    const Case cases[] = {
        {"BNum7=7", "BNum7", "7"},
        {"BNumBack=←", "BNumBack", "←"},
        {"P1=基本信息", "P1", "基本信息"},
        {"a=b=c", "a", "b=c"},
        {"=caption", "", "caption"},
        {"name=", "name", ""},
        {"没有等号的行", "", "没有等号的行"},  // no "=": empty name, whole line as caption
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const GridButton key = ParseGridKeyLine(c.line);
        EXPECT_EQ(key.KeyName, c.name) << c.line;
        EXPECT_EQ(key.KeyText, c.caption) << c.line;
        // A line carries a name and a caption only; the other fields must stay empty.
        EXPECT_TRUE(key.KeyHint.empty() && key.BookText.empty() && key.MarkFlag.empty() &&
                    key.WarnText.empty() && key.BtnColor.empty() && key.BtnFontColor.empty());
    }
}

TEST(GridKeyLines, NumPadIsTwelveKeysRowByRow) {
    const auto keys = ParseGridKeyLines(NumPadKeyLines());
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys[0].KeyName, "BNum7");
    EXPECT_EQ(keys[3].KeyText, "←");
    EXPECT_EQ(keys[7].KeyName, "BNumDot");
    EXPECT_EQ(keys[11].KeyName, "BNum0");
}

TEST(GridKeyLines, ColourTextCountsOnlyAsAWholeNumber) {
    EXPECT_EQ(ColorNumber("255"), 255);
    EXPECT_EQ(ColorNumber("16764778"), 16764778);
    EXPECT_EQ(ColorNumber(""), std::nullopt);
    EXPECT_EQ(ColorNumber("red"), std::nullopt);
    EXPECT_EQ(ColorNumber("25.5"), std::nullopt);
    // All digits, but above 2147483647, the largest 32-bit signed value, so it must give no colour
    // rather than a wrapped one.
    EXPECT_EQ(ColorNumber("99999999999"), std::nullopt);
}

// With 12 slots and 2 page buttons, 10 slots hold keys, page up sits at 10 and page down at 11.
// When two page buttons meet a single slot, page down gets it and page up is -1. A request for 5
// page buttons on 3 slots is cut to 2, which leaves one key slot.
TEST(GridSlotPlan, PageButtonsTakeTheLastSlotsThatExist) {
    const struct {
        int slots;
        int pageButtons;
        int keySlots;
        int pageUp;
        int pageDown;
    } cases[] = {
        {12, 0, 12, -1, -1}, {12, 1, 11, -1, 11}, {12, 2, 10, 10, 11}, {1, 2, 0, -1, 0},
        {1, 1, 0, -1, 0},    {2, 2, 0, 0, 1},     {0, 2, 0, -1, -1},   {3, 5, 1, 1, 2},
    };
    for (const auto& c : cases) {
        const GridSlotPlan plan = PlanGridSlots(c.slots, c.pageButtons);
        EXPECT_EQ(plan.keySlots, c.keySlots) << c.slots << "/" << c.pageButtons;
        EXPECT_EQ(plan.pageUpSlot, c.pageUp) << c.slots << "/" << c.pageButtons;
        EXPECT_EQ(plan.pageDownSlot, c.pageDown) << c.slots << "/" << c.pageButtons;
    }
}

TEST(GridPaging, TwelveKeysOnTwelveSlotsFillOnePage) {
    ButtonGridPaging paging;
    paging.SetKeySlots(12);
    paging.SetKeys(Keys(12));
    EXPECT_EQ(paging.KeysOnPage(), 12);
    EXPECT_EQ(paging.CurrPageNum(), 1);
    // Twelve keys fill the page exactly, so there must be no empty second page to go to.
    EXPECT_FALSE(paging.PageDown());
    EXPECT_EQ(paging.CurrPageNum(), 1);
}

TEST(GridPaging, FifteenKeysOnTenKeySlotsPageDownAndUp) {
    ButtonGridPaging paging;
    paging.SetKeySlots(10);
    paging.SetKeys(Keys(15));
    EXPECT_EQ(paging.KeysOnPage(), 10);
    EXPECT_EQ(paging.PageCursor(), 10);
    EXPECT_EQ(paging.CurrPageNum(), 1);

    EXPECT_TRUE(paging.PageDown());
    EXPECT_EQ(ShownNames(paging), (std::vector<std::string>{"K11", "K12", "K13", "K14", "K15", "-",
                                                            "-", "-", "-", "-"}));
    EXPECT_EQ(paging.CurrPageNum(), 2);
    EXPECT_FALSE(paging.PageDown());  // the last page stays
    EXPECT_EQ(paging.CurrPageNum(), 2);

    EXPECT_TRUE(paging.PageUp());
    EXPECT_EQ(paging.Key(paging.KeyAtSlot(0)).KeyName, "K1");
    EXPECT_EQ(paging.KeysOnPage(), 10);
    EXPECT_EQ(paging.CurrPageNum(), 1);
    paging.PageUp();  // never before the first page
    EXPECT_EQ(paging.Key(paging.KeyAtSlot(0)).KeyName, "K1");
}

// Nine keys on four slots make pages of 4, 4 and 1. Two steps reach page 3 and the third returns
// to K1, whereas PageDown() on the last page returns false and stays there.
TEST(GridPaging, SinglePageDownWrapsFromTheLastPageToTheFirst) {
    ButtonGridPaging paging;
    paging.SetKeySlots(4);
    paging.SetKeys(Keys(9));
    paging.SinglePageDown();
    paging.SinglePageDown();
    EXPECT_EQ(paging.CurrPageNum(), 3);
    EXPECT_EQ(paging.KeysOnPage(), 1);
    paging.SinglePageDown();
    EXPECT_EQ(paging.CurrPageNum(), 1);
    EXPECT_EQ(paging.Key(paging.KeyAtSlot(0)).KeyName, "K1");
}

TEST(GridPaging, ShowPageOfGoesToTheKeysPageAndAMissingKeyToTheFirst) {
    ButtonGridPaging paging;
    paging.SetKeySlots(10);
    paging.SetKeys(Keys(25));
    EXPECT_FALSE(paging.ShowPageOf("K3"));  // already on screen
    EXPECT_TRUE(paging.ShowPageOf("K23"));
    EXPECT_EQ(paging.CurrPageNum(), 3);
    // K23 has index 22; with ten keys to a page it lands on page 3, at slot 22 - 20 = 2.
    EXPECT_EQ(paging.SlotOfKey("K23"), 2);
    EXPECT_EQ(paging.SlotOfKey("K3"), -1);
    // Asked while page 3 is showing, so falling back to the first page changes what is on screen.
    EXPECT_TRUE(paging.ShowPageOf("nope"));
    EXPECT_EQ(paging.CurrPageNum(), 1);
}

TEST(GridPaging, SelectionKeepsACopyOfTheKeyAndIgnoresEmptySlots) {
    ButtonGridPaging paging;
    paging.SetKeySlots(4);
    paging.SetKeys(Keys(2));
    EXPECT_FALSE(paging.HasSelection());
    // Two keys fill slots 0 and 1, so slot 3 holds nothing to select.
    EXPECT_FALSE(paging.SelectSlot(3));
    EXPECT_TRUE(paging.SelectSlot(1));
    EXPECT_EQ(paging.SelectedKey().KeyName, "K2");
    EXPECT_EQ(paging.SelectedSlot(), 1);
    paging.SetKeys(Keys(0));
    EXPECT_EQ(paging.SelectedKey().KeyName, "K2");  // a copy outlives the list
}

// A line without "=" yields an empty key name, so a comparison of names alone could take this key
// for the selected one before anything was selected.
TEST(GridPaging, KeyWithAnEmptyNameIsNotSelectedBeforeAnySelection) {
    ButtonGridPaging paging;
    paging.SetKeySlots(2);
    paging.SetKeys({ParseGridKeyLine("no equals sign")});
    EXPECT_FALSE(paging.IsSelected(paging.Key(0)));
}

// Zero slots leave no page size to divide by; the page number must still be 1 and a search for an
// existing key must report no change.
TEST(GridPaging, NoKeySlotsMeansNoPagingAndPageOne) {
    ButtonGridPaging paging;
    paging.SetKeySlots(0);
    paging.SetKeys(Keys(3));
    EXPECT_EQ(paging.KeysOnPage(), 0);
    EXPECT_EQ(paging.CurrPageNum(), 1);
    EXPECT_FALSE(paging.ShowPageOf("K1"));
}

TEST(GridGeometry, CellsAreEvenlySpacedRowByRowOrColumnByColumn) {
    // The keypad: 482 x 320, 3 x 4, 1 px apart.
    const GridShape keypad{3, 4, 1, false};
    const GridCell first = SlotCell(keypad, 482, 320, 0);
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.top, 1);
    // Four columns need five 1 px gaps: (482 - 5) / 4 = 119, remainder dropped. Three rows need
    // four: (320 - 4) / 3 = 105.
    EXPECT_EQ(first.width, (482 - 5) / 4);
    EXPECT_EQ(first.height, (320 - 4) / 3);
    const GridCell last = SlotCell(keypad, 482, 320, 11);
    // Slot 11 is row 2, column 3, so its left edge is 361 and its top edge 213.
    EXPECT_EQ(last.left, 3 * 119 + 4);
    EXPECT_EQ(last.top, 2 * 105 + 3);
    // Counted by rows of four, slot 5 is row 1, column 1; counted by columns of three, it is row
    // 2, column 1.
    EXPECT_EQ(SlotRowColumn(keypad, 5), std::make_pair(1, 1));
    const GridShape byColumn{3, 4, 1, true};
    EXPECT_EQ(SlotRowColumn(byColumn, 5), std::make_pair(2, 1));
}

// Down from slot 6 would reach slot 10, but ten keys end at slot 9, so there is no target. Without
// a current slot (-1) Home still finds slot 0, while Right has nothing to start from.
TEST(GridNavigation, ArrowsMoveBySlotOrRowAndOnlyOntoKeys) {
    struct Case {
        GridNavKey key;
        int from;
        int expected;
    };
    // 4 columns, 10 keys on the page.
    const Case cases[] = {
        {GridNavKey::Right, 0, 1},  {GridNavKey::Left, 0, -1},  {GridNavKey::Down, 1, 5},
        {GridNavKey::Down, 6, -1},  {GridNavKey::Up, 5, 1},     {GridNavKey::Up, 2, -1},
        {GridNavKey::Right, 9, -1}, {GridNavKey::Home, 7, 0},   {GridNavKey::End, 0, 9},
        {GridNavKey::Home, -1, 0},  {GridNavKey::Right, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(NavigationTargetSlot(c.key, c.from, 4, 10), c.expected)
            << static_cast<int>(c.key) << " from " << c.from;
    }
    // On an empty page even End has no slot to go to.
    EXPECT_EQ(NavigationTargetSlot(GridNavKey::End, -1, 4, 0), -1);
}

TEST(SystemMessageBoxFlags, InformationAndConfirmationStyles) {
    const MsgBoxLayout info = DecodeMsgBoxFlags(64);
    EXPECT_EQ(info.buttons, std::vector<MsgBoxAnswer>{kIdOk});
    EXPECT_EQ(info.icon, MsgBoxIcon::Information);
    EXPECT_EQ(info.defaultButton, kIdOk);
    EXPECT_EQ(info.escapeAnswer, kIdOk);

    const MsgBoxLayout confirm = DecodeMsgBoxFlags(289);
    EXPECT_EQ(confirm.buttons, (std::vector<MsgBoxAnswer>{kIdOk, kIdCancel}));
    EXPECT_EQ(confirm.icon, MsgBoxIcon::Question);
    // The default button and Escape both lead to Cancel, so neither confirms by accident.
    EXPECT_EQ(confirm.defaultButton, kIdCancel);
    EXPECT_EQ(confirm.escapeAnswer, kIdCancel);

    const MsgBoxLayout yesNo = DecodeMsgBoxFlags(kMbYesNo | kMbIconWarning | kMbDefButton3);
    EXPECT_EQ(yesNo.buttons, (std::vector<MsgBoxAnswer>{kIdYes, kIdNo}));
    EXPECT_EQ(yesNo.defaultButton, kIdYes);  // no third button: the first
    // Yes/No offers no Cancel, so Escape has no answer to stand for, shown as 0.
    EXPECT_EQ(yesNo.escapeAnswer, 0);
}

}  // namespace
}  // namespace tillora
