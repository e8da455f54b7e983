#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace tillora {

// One entry of a combo box that shows captions and holds keys.
struct KeyCaption {
    std::string key;
    std::string caption;
};

// The fixed lists of the settings window's combo boxes.
const std::vector<KeyCaption>& UserTypeItems();
const std::vector<KeyCaption>& NetPayItems();
const std::vector<KeyCaption>& SpyLdTypeItems();
const std::vector<KeyCaption>& ComRateItems();
const std::vector<KeyCaption>& AutoPrintItems();
const std::vector<KeyCaption>& PaperSizeItems();

// "未配置" with key "", Ctrl + A ... Z (the letter is the key), F1 ... F12.
std::vector<KeyCaption> HotKeyItems();

// A serial port present on this machine: the name a setting holds ("COM3",
// "/dev/ttyUSB0") and what the system says the device is.
struct SerialPortEntry {
    std::string name;
    std::string description;  // "" when the system names no device
};

// "未配置" with key "", the ports present on this machine (with their
// device), then COM1 ... COM9 and the stored ports, each once, so a stored
// name survives open and save.
std::vector<KeyCaption> SerialPortItems(const std::vector<SerialPortEntry>& present,
                                        const std::vector<std::string>& stored);

// "未配置" with key "", then each installed printer by its name, then the
// stored printer when it is not installed now (marked so), so that opening
// and saving the window never switches receipts off.
std::vector<KeyCaption> PrinterItems(const std::vector<std::string>& printers,
                                     const std::string& stored);

// What the window's controls hold, as text (check boxes as flags).
struct SettingsInput {
    std::string StoreName, UserType, UserId, UserPass;
    bool UseWholeKeyHook = false, NetPaySound = false, PopFormHalfTran = false;
    std::string KeyTimeOut;
    std::string NetPay, SpyLdType, OcrRegion, RcvComPort, SendComPort, DisComRate;
    std::string PrtDrvName, PrtDrvPaperSize, SkAutoPrtBill, PrtPageCnt, PrtFooterCnt;
    std::string HotKeyMain, SpSkAmt;
};

// The controls' values for a record, as the window loads them.
SettingsInput InputFromRecord(const Settings& record);

// The input check: "" when the values may be stored, else the first failing
// check's message.
std::string SettingsInputError(const SettingsInput& input);

// The store step's copy into the record (KeyTimeOut must have passed the check).
void StoreSettingsInput(const SettingsInput& input, Settings& record);

// The login's own checks before the request: "" or the message.
std::string LoginInputError(const SettingsInput& input);

// Which groups of controls the chosen values show.
struct SettingsVisibility {
    bool serial = false;       // receiving / forwarding port, baud rate
    bool ocr = false;          // result, region button, preview
    bool fixedAmount = false;  // fixed amount
    bool print = false;        // paper, auto print, page count, footer lines
    bool storeNameReadOnly = false;
};
SettingsVisibility VisibilityFor(const std::string& spyLdType, const std::string& prtDrvName,
                                 const std::string& userType);

// True when saving changes the OCR region (blanks around it do not count).
bool OcrRegionChanged(const std::string& shown, const std::string& saved);

}  // namespace tillora
