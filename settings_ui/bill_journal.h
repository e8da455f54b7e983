#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/account_api.h"
#include "settings_ui/bill_range.h"

namespace tillora {

// What this desk's journal of settled payments (OnlinePay/Settled_*.txt)
// knows of an order beyond the account server's list.
struct JournalDetails {
    std::string tradeNo;         // the pay server's trade number
    std::string receivedAmount;  // "0.00" form; empty when the server sent none
};

// The journal lines of one file, by order number in lower case (the account
// server knows order numbers only in lower case).
std::map<std::string, JournalDetails> ReadJournalDetails(const std::string& journalText);

// Fills TradeNo and ReceivedAmount of the bills from the journal files in
// `payFolder` of the days from `begin` to `end` ("YYYY-MM-DD ..." texts).
// Missing, oversized or unusual files (not regular) are passed over.
void AddJournalDetails(std::vector<BillRow>& rows, const std::string& payFolder,
                       const std::string& begin, const std::string& end);

// Every bill of the range with what the journal in `payFolder` adds.
WholeBillRange ReadBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                             const std::string& begin, const std::string& end,
                             const std::string& payFolder);

}  // namespace tillora
