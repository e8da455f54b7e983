#pragma once

#include <string>
#include <vector>

namespace tillora {

// The program folder's OnlinePay folder (trailing delimiter), home of the
// markers, their locks, the settled-payment journal and the order-number state.
std::string PayFolderPath();

// The in-flight marker of a barcode payment: OnlinePay/BarcodePay_<dogNo>
// <outTradeNo>+<markerTag>+.process in the program folder. Path separators
// and control characters in the parts become "_" so no input can leave the
// folder.
std::string PayMarkerPath(const std::string& dogNo, const std::string& outTradeNo,
                          const std::string& markerTag);

// Writes the request lines (one a line, CR LF) durably, creating OnlinePay
// when missing, before the payment is posted. "OK" or the error text.
std::string WritePayMarker(const std::string& path, const std::vector<std::string>& lines);

// Deletes the marker when present.
void RemovePayMarker(const std::string& path);

}  // namespace tillora
