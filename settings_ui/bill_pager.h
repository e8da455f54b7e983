#pragma once

#include <optional>
#include <string>

namespace tillora {

// Page count for a record count: ceil(records / pageSize).
int PagerPageCount(int recordCount, int pageSize);

// Captions and enabled states of a paging bar at page `current` of `pages`.
struct PagerLook {
    std::string currPage;  // "第<c/m>页"
    std::string recInfo;   // "记录<r>条"
    bool first = false, previous = false, next = false, last = false, combo = false;
};
PagerLook PagerLookFor(int recordCount, int pageCount, int currentPage);

// Control names of a paging bar: "<kind><n>_PnPage<n>_<grid name>".
std::string PagerBarName(int barNumber, const std::string& gridName);
std::string PagerControlName(const std::string& kind, int barNumber, const std::string& barName);

// A control name split at "_": the kind with the bar number, the bar's name
// and the grid's name. None when the name has fewer than three pieces.
struct PagerControl {
    std::string kind;  // "PgFirst0", "PgComBox0", ...
    std::string barName;
    std::string gridName;
};
std::optional<PagerControl> ParsePagerControlName(const std::string& name);

// The page a control leads to: "PgFirst" 1, "PgPre" one back (at least 1),
// "PgNext" one on (at most the page count), "PgLast" the page count,
// "PgComBox" its value (0 when not a whole number). None for other kinds.
std::optional<int> PagerTargetPage(const std::string& kind, int currentPage, int pageCount,
                                   const std::string& comboValue);

}  // namespace tillora
