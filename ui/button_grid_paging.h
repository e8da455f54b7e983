#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillora {

// One key of the paged button grid.
struct GridButton {
    std::string KeyName;       // unique within the grid, e.g. "BNum7"
    std::string KeyText;       // caption of the button
    std::string KeyHint;       // tool tip
    std::string BookText;      // not empty: book mark shown, text as its tool tip
    std::string MarkFlag;      // "Y": the button is drawn red with white text
    std::string WarnText;      // not empty: warning mark shown, text as its tool tip
    std::string BtnColor;      // decimal colour text replacing the up colour
    std::string BtnFontColor;  // decimal colour text replacing the text colour
};

// How the grid shows the selected key.
enum SelectionStyle { bssNone, bssNoneExt, bssDownColor, bssSelPic, bssSelMulti };

// A key line "name=caption"; a line without "=" is a key with an empty name
// and the whole line as caption.
GridButton ParseGridKeyLine(std::string_view line);
std::vector<GridButton> ParseGridKeyLines(const std::vector<std::string>& lines);

// The twelve keys of the amount keypad, row by row.
const std::vector<std::string>& NumPadKeyLines();

// A colour given as decimal text (BtnColor, BtnFontColor); nothing when the
// text is not a whole number.
std::optional<int> ColorNumber(std::string_view text);

// Where the button of one slot stands inside the grid panel.
struct GridCell {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
struct GridShape {
    int rows = 1;
    int columns = 1;
    int spacing = 0;
    bool columnByColumn = false;  // slot numbers run down the columns
};
// Row and column of a slot number.
std::pair<int, int> SlotRowColumn(const GridShape& shape, int slot);
GridCell SlotCell(const GridShape& shape, int panelWidth, int panelHeight, int slot);

// Which slots the page buttons take: the last ones, and never more than the
// grid has. "▼" takes the last slot; "▲" the one before it when two page
// buttons are asked for and the grid has a second slot.
struct GridSlotPlan {
    int keySlots = 0;
    int pageUpSlot = -1;    // -1: no "▲"
    int pageDownSlot = -1;  // -1: no "▼"
};
GridSlotPlan PlanGridSlots(int slots, int pageButtons);

// The slot the grid's keyboard moves to from `selectedSlot`; -1 when the key
// does not move the selection or the target holds no key.
enum class GridNavKey { Home, End, Left, Right, Up, Down };
int NavigationTargetSlot(GridNavKey key, int selectedSlot, int columns, int keysOnPage);

// The key list of a grid with the page on screen and the selection: which key
// slot shows which key, where the next page starts, which key is selected.
class ButtonGridPaging {
public:
    void SetKeySlots(int keySlots);
    int KeySlots() const { return keySlots_; }

    // Replaces the keys and shows the first page.
    void SetKeys(std::vector<GridButton> keys);
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    const GridButton& Key(int index) const { return keys_[index]; }
    int KeyIndex(std::string_view name) const;  // -1 when absent

    // Fills the key slots from the page cursor on; the cursor then stands
    // after the last key shown.
    void ShowPageAtCursor();
    void ShowFirstPage();
    // Each returns whether a page was shown.
    bool PageDown();
    bool SinglePageDown();  // wraps from the last page to the first
    bool PageUp();
    // Shows the page holding the key unless it is on screen already; a
    // missing key goes to the first page. Returns whether a page was shown.
    bool ShowPageOf(std::string_view name);
    int CurrPageNum() const;

    int PageCursor() const { return pageCursor_; }
    int KeysOnPage() const { return keysOnPage_; }
    // Key index shown on a key slot, -1 for an empty or unknown slot.
    int KeyAtSlot(int slot) const;
    int SlotOfKey(std::string_view name) const;  // on the page on screen, -1 if not

    // Marks the key of a slot selected; false for a slot without a key.
    bool SelectSlot(int slot);
    bool HasSelection() const { return hasSelection_; }
    const GridButton& SelectedKey() const { return selectedKey_; }
    int SelectedSlot() const { return selectedSlot_; }
    bool IsSelected(const GridButton& key) const;

private:
    std::vector<GridButton> keys_;
    std::vector<int> slotKeys_;  // key index per key slot of the page on screen
    int keySlots_ = 0;
    int pageCursor_ = 0;
    int keysOnPage_ = 0;
    GridButton selectedKey_;
    int selectedSlot_ = -1;
    bool hasSelection_ = false;
};

}  // namespace tillora
