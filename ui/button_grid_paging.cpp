/*
 * Splits a key list into pages over a fixed number of slots and works out where each slot lies in
 * the panel, without touching a widget. PlanGridSlots yields the number of key slots, and SlotCell
 * turns a slot number into a rectangle. In ButtonGridPaging one cursor drives the paging: showing
 * a page fills slotKeys_ and leaves the cursor just after the last key shown, and the page moves
 * calculate from there. The selection is kept apart from the page, so paging does not clear it.
 */
#include "ui/button_grid_paging.h"

#include <algorithm>
#include <cstdlib>

#include "util/number_text.h"

namespace tillora {

// Only the first "=" splits, so "a=b=c" gives the name "a" and the caption "b=c".
GridButton ParseGridKeyLine(std::string_view line) {
    GridButton key;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        key.KeyText = std::string(line);
    } else {
        key.KeyName = std::string(line.substr(0, eq));
        key.KeyText = std::string(line.substr(eq + 1));
    }
    return key;
}

std::vector<GridButton> ParseGridKeyLines(const std::vector<std::string>& lines) {
    std::vector<GridButton> keys;
    keys.reserve(lines.size());
    for (const std::string& line : lines) keys.push_back(ParseGridKeyLine(line));
    return keys;
}

const std::vector<std::string>& NumPadKeyLines() {
    static const std::vector<std::string> lines = {
        "BNum7=7", "BNum8=8", "BNum9=9", "BNumBack=←",  //
        "BNum4=4", "BNum5=5", "BNum6=6", "BNumDot=.",   //
        "BNum1=1", "BNum2=2", "BNum3=3", "BNum0=0"};
    return lines;
}

std::optional<int> ColorNumber(std::string_view text) {
    if (!IsIntStr(text)) return std::nullopt;
    return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

// Slot 5 of a 3 x 4 grid is row 1, column 1 when numbered along the rows, but row 2, column 1 when
// numbered down the columns. Rows and columns must not be zero, as they are divisors.
std::pair<int, int> SlotRowColumn(const GridShape& shape, int slot) {
    if (shape.columnByColumn) return {slot % shape.rows, slot / shape.rows};
    return {slot / shape.columns, slot % shape.columns};
}

GridCell SlotCell(const GridShape& shape, int panelWidth, int panelHeight, int slot) {
    // One gap lies before each column and one after the last: 4 columns with spacing 1 in 405
    // pixels leave 400, so 100 each, and column 2 starts at 203. Pixels lost in the division stay
    // at the right edge.
    const int width = (panelWidth - (shape.columns + 1) * shape.spacing) / shape.columns;
    const int height = (panelHeight - (shape.rows + 1) * shape.spacing) / shape.rows;
    const auto [row, column] = SlotRowColumn(shape, slot);
    return {column * width + (column + 1) * shape.spacing, row * height + (row + 1) * shape.spacing,
            std::max(width, 0), std::max(height, 0)};
}

GridSlotPlan PlanGridSlots(int slots, int pageButtons) {
    slots = std::max(slots, 0);
    // Needs the non-negative slot count from above, since std::clamp requires its upper bound not
    // to be below 0. 12 slots with 2 page buttons give 10 key slots, "▲" on 10 and "▼" on 11.
    const int pageSlots = std::clamp(pageButtons, 0, std::min(slots, 2));
    GridSlotPlan plan;
    plan.keySlots = slots - pageSlots;
    if (pageSlots >= 1) plan.pageDownSlot = slots - 1;
    if (pageSlots == 2) plan.pageUpSlot = slots - 2;
    return plan;
}

int NavigationTargetSlot(GridNavKey key, int selectedSlot, int columns, int keysOnPage) {
    int target = -1;
    switch (key) {
        case GridNavKey::Home:
            target = 0;
            break;
        case GridNavKey::End:
            target = keysOnPage - 1;
            break;
        case GridNavKey::Left:
            target = selectedSlot - 1;
            break;
        case GridNavKey::Right:
            target = selectedSlot + 1;
            break;
        case GridNavKey::Up:
            target = selectedSlot - columns;
            break;
        case GridNavKey::Down:
            target = selectedSlot + columns;
            break;
    }
    const bool fromSelection = key != GridNavKey::Home && key != GridNavKey::End;
    if (fromSelection && selectedSlot < 0) return -1;
    // Moves don't wrap or turn the page: Down from slot 9 with 4 columns and 12 keys gives 13,
    // hence -1. On an empty page Home and End end here as well.
    return target >= 0 && target < keysOnPage ? target : -1;
}

// Empties the page but keeps keys and cursor, so a page must be shown again before slots hold
// keys.
void ButtonGridPaging::SetKeySlots(int keySlots) {
    keySlots_ = std::max(keySlots, 0);
    slotKeys_.assign(keySlots_, -1);
    keysOnPage_ = 0;
}

void ButtonGridPaging::SetKeys(std::vector<GridButton> keys) {
    keys_ = std::move(keys);
    ShowFirstPage();
}

int ButtonGridPaging::KeyIndex(std::string_view name) const {
    for (int i = 0; i < KeyCount(); ++i) {
        if (keys_[i].KeyName == name) return i;
    }
    return -1;
}

void ButtonGridPaging::ShowPageAtCursor() {
    slotKeys_.assign(keySlots_, -1);
    keysOnPage_ = 0;
    while (keysOnPage_ < keySlots_ && pageCursor_ < KeyCount()) {
        slotKeys_[keysOnPage_] = pageCursor_;
        ++keysOnPage_;
        ++pageCursor_;
    }
}

void ButtonGridPaging::ShowFirstPage() {
    pageCursor_ = 0;
    ShowPageAtCursor();
}

bool ButtonGridPaging::PageDown() {
    if (pageCursor_ >= KeyCount()) return false;
    ShowPageAtCursor();
    return true;
}

bool ButtonGridPaging::SinglePageDown() {
    // At the end of the list the cursor equals the key count, which is where PageDown refuses and
    // this one starts over.
    if (pageCursor_ >= KeyCount()) pageCursor_ = 0;
    ShowPageAtCursor();
    return true;
}

bool ButtonGridPaging::PageUp() {
    // Taking off keysOnPage_ gives the start of the current page, and keySlots_ more the previous
    // one. With 30 keys on 12 slots the last page has 6 keys: 30 - 6 - 12 = 12.
    pageCursor_ = std::max(pageCursor_ - keysOnPage_ - keySlots_, 0);
    ShowPageAtCursor();
    return true;
}

bool ButtonGridPaging::ShowPageOf(std::string_view name) {
    if (keySlots_ == 0) return false;
    const int position = KeyIndex(name);
    // A missing key (-1) gives page start 0: the first page.
    const int pageStart = position < 0 ? 0 : (position / keySlots_) * keySlots_;
    // The cursor stands one full page past the start only while that full page is on screen. A
    // shorter last page leaves it at the key count, so that page is filled again.
    if (pageCursor_ == pageStart + keySlots_) return false;
    pageCursor_ = pageStart;
    ShowPageAtCursor();
    return true;
}

int ButtonGridPaging::CurrPageNum() const {
    if (keySlots_ == 0) return 1;
    // Rounds up, because the cursor is already past the page shown: with 12 slots, cursor 12 is
    // page 1 and cursor 30 is page 3. An empty list counts as page 1.
    return std::max((pageCursor_ + keySlots_ - 1) / keySlots_, 1);
}

int ButtonGridPaging::KeyAtSlot(int slot) const {
    if (slot < 0 || slot >= keySlots_) return -1;
    return slotKeys_[slot];
}

int ButtonGridPaging::SlotOfKey(std::string_view name) const {
    for (int slot = 0; slot < keysOnPage_; ++slot) {
        if (keys_[slotKeys_[slot]].KeyName == name) return slot;
    }
    return -1;
}

bool ButtonGridPaging::SelectSlot(int slot) {
    const int index = KeyAtSlot(slot);
    if (index < 0) return false;
    // Stored as a copy, so the selected key outlives page changes and SetKeys. The slot number
    // still refers to the page on which it was selected.
    selectedKey_ = keys_[index];
    selectedSlot_ = slot;
    hasSelection_ = true;
    return true;
}

// Compares names, not slots or indexes, so a key is recognised again after paging or when a new
// list brings the same name.
bool ButtonGridPaging::IsSelected(const GridButton& key) const {
    return hasSelection_ && key.KeyName == selectedKey_.KeyName;
}

}  // namespace tillora
