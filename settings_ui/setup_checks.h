#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tillora {

class WavPlayer;

// The scanner test field: what a scan typed and which payment code it is.
std::string DescribeScan(const std::string& typed);

// Hot keys that POS programs use themselves (copy, paste, cut, undo, save,
// print, quit): Ctrl + C, V, X, Z, S, P or Q.
bool IsPosHotKey(const std::string& hotKeyMain);
inline constexpr char kPosHotKeyWarning[] = "收银软件常用此键，建议改用 F1～F12";

// The test slip's request for the receipt printer, stamped `operDate`.
std::vector<std::string> TestSlipRequest(const std::string& operDate);
// What the owner reads after a test print: the printer's answer as it is.
std::string TestPrintResult(const std::string& printStatus);

// The announcement the sound test plays and the files it needs.
inline constexpr char kTestSoundKey[] = "wxPay";
inline constexpr char kTestSoundAmount[] = "12.50";
std::vector<std::string> MissingTestSoundFiles();
// Plays the test announcement file by file (blocking): "OK", or which files
// are missing, or that the audio output failed.
std::string PlayTestAnnouncement(WavPlayer& player);

// The serial watch: the totals in the stream of the receiving port, read as
// the capture reads them.
class DisplayTotalWatch {
public:
    // The total each chunk completes, if any.
    std::vector<std::string> Feed(std::string_view chunk);

private:
    std::string displayBuf_;
};

}  // namespace tillora
