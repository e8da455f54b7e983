/*
 * Does the arithmetic and naming behind a paging bar, keeping no state and touching no widgets. A
 * control's name carries its kind, bar number and grid name; ParsePagerControlName takes such a
 * name apart again, and PagerTargetPage turns the kind into the page to show.
 */
#include "settings_ui/bill_pager.h"

#include <algorithm>

#include "util/number_text.h"

namespace tillora {

int PagerPageCount(int recordCount, int pageSize) {
    if (pageSize <= 0 || recordCount <= 0) return 0;
    // Adding pageSize - 1 rounds the division up: 21 records at 10 a page give 30 / 10 = 3, while
    // 20 records give 29 / 10 = 2.
    return (recordCount + pageSize - 1) / pageSize;
}

PagerLook PagerLookFor(int recordCount, int pageCount, int currentPage) {
    PagerLook look;
    look.currPage = "第<" + std::to_string(currentPage) + "/" + std::to_string(pageCount) + ">页";
    look.recInfo = "记录<" + std::to_string(recordCount) + ">条";
    look.first = currentPage != 1;
    look.previous = currentPage > 1;
    look.next = currentPage < pageCount;
    look.last = currentPage < pageCount;
    look.combo = pageCount > 1;
    return look;
}

std::string PagerBarName(int barNumber, const std::string& gridName) {
    return "PnPage" + std::to_string(barNumber) + "_" + gridName;
}

std::string PagerControlName(const std::string& kind, int barNumber, const std::string& barName) {
    return kind + std::to_string(barNumber) + "_" + barName;
}

std::optional<PagerControl> ParsePagerControlName(const std::string& name) {
    const std::size_t first = name.find('_');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = name.find('_', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::size_t third = name.find('_', second + 1);
    PagerControl control;
    control.kind = name.substr(0, first);
    control.gridName =
        name.substr(second + 1, third == std::string::npos ? third : third - second - 1);
    // The length second - first takes in the second underscore, so PgNext0_PnPage0_Grid gives
    // PnPage0_ plus Grid. Anything after a third underscore is dropped from both names.
    control.barName = name.substr(first + 1, second - first) + control.gridName;
    return control;
}

std::optional<int> PagerTargetPage(const std::string& kind, int currentPage, int pageCount,
                                   const std::string& comboValue) {
    // The kind may still carry its bar number, as in PgFirst0, so only its beginning is compared.
    const auto startsWith = [&](const char* prefix) { return kind.rfind(prefix, 0) == 0; };
    if (startsWith("PgFirst")) return 1;
    if (startsWith("PgPre")) return std::max(currentPage - 1, 1);
    if (startsWith("PgNext")) return std::min(currentPage + 1, pageCount);
    if (startsWith("PgLast")) return pageCount;
    if (startsWith("PgComBox")) return IsIntStr(comboValue) ? std::stoi(comboValue) : 0;
    return std::nullopt;
}

}  // namespace tillora
