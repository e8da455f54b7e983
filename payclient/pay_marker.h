#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tillora {

// The program folder's OnlinePay folder (trailing delimiter), home of the
// markers, their locks, the settled-payment journal and the order-number state.
std::string PayFolderPath();

// Files in OnlinePay are small; none larger than this is read.
inline constexpr std::size_t kPayFileLimit = 64 * 1024;

// The in-flight marker of a barcode payment: OnlinePay/BarcodePay_<dogNo>
// <outTradeNo>+<markerTag>+.process in the program folder. Path separators
// and control characters in the parts become "_" so no input can leave the
// folder.
std::string PayMarkerPath(const std::string& dogNo, const std::string& outTradeNo,
                          const std::string& markerTag);

// What settling an in-flight payment later needs beyond its marker: the pay
// type that chose its endpoint (the channel setting may change meanwhile) and
// the server's order number once a reply gave it. Kept beside the marker in
// "<marker>.order", lines "PayType=…" and "ServerTradeNo=…".
struct PayMarkerInfo {
    std::string payType;
    std::string serverTradeNo;
};
std::string PayMarkerInfoPath(const std::string& markerPath);

// Writes the request lines (one a line, CR LF) and, unless its pay type is
// empty, the marker's info, durably and together, creating OnlinePay when
// missing, before the payment is posted. "OK" or the error text.
std::string WritePayMarker(const std::string& path, const std::vector<std::string>& lines,
                           const PayMarkerInfo& info = {});

// Rewrites the info beside an existing marker (a reply named the server's
// order number). "OK" or the error text.
std::string WritePayMarkerInfo(const std::string& markerPath, const PayMarkerInfo& info);

// The info beside a marker; nullopt when there is none (a marker of an
// earlier version) or it cannot be read.
std::optional<PayMarkerInfo> ReadPayMarkerInfo(const std::string& markerPath);

// Deletes the marker and then its info, when present.
void RemovePayMarker(const std::string& path);

// Moves the marker and its info into OnlinePay/Archive, kept for whoever
// must look at the order again. "OK" or the error text (the marker stays).
std::string ArchivePayMarker(const std::string& path);

}  // namespace tillora
