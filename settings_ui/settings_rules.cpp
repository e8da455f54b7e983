/*
 * Supplies the choices of the settings page and moves its values between the stored Settings
 * record and the SettingsInput being edited. InputFromRecord fills the input, SettingsInputError
 * checks it, and StoreSettingsInput writes it back; the check has to pass first, because storing
 * does not validate. LoginInputError is a separate check for the account fields. VisibilityFor and
 * the checks compare the same one-letter keys that the item lists offer, so a key must change in
 * all these places together.
 */
#include "settings_ui/settings_rules.h"

#include <algorithm>
#include <charconv>

#include "util/amount_text.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr const char* kNotSet = "未配置";

// The value of text that IsIntStr accepted (blanks, a leading "+").
template <class Number>
Number NumberValue(std::string_view text) {
    // from_chars accepts neither leading blanks nor a "+", so both are removed first: " +50" gives
    // 50. A number too large for the type leaves the value at 0.
    std::string_view s = TrimBlanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    Number value{};
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

bool Contains(const std::vector<KeyCaption>& items, const std::string& key) {
    return std::any_of(items.begin(), items.end(),
                       [&](const KeyCaption& item) { return item.key == key; });
}

std::string Trimmed(const std::string& text) {
    return std::string(TrimBlanks(text));
}

const char* YesNo(bool on) {
    return on ? "Y" : "N";
}

}  // namespace

const std::vector<KeyCaption>& UserTypeItems() {
    // The list is built on the first call and shared by reference afterwards. Keys have meaning
    // only within their own list: "V" here is an account type, while in SpyLdTypeItems it is the
    // virtual serial port.
    static const std::vector<KeyCaption> items = {
        {"V", "独立账号"}, {"C", "CS账户登录"}, {"S", "SaaS账户登录"}};
    return items;
}

const std::vector<KeyCaption>& NetPayItems() {
    static const std::vector<KeyCaption> items = {
        {"G", "官方通道"}, {"S", "第三方扫呗"}, {"L", "第三方乐刷"}, {"D", "第三方哆啦宝"}};
    return items;
}

const std::vector<KeyCaption>& SpyLdTypeItems() {
    // "V", "O" and "G" each have a required field in SettingsInputError and a section switched on
    // by VisibilityFor; "N" and "P" have neither.
    static const std::vector<KeyCaption> items = {{"N", "未配置"},
                                                  {"V", "虚拟串口"},
                                                  {"O", "OCR识别"},
                                                  {"G", "固定金额收款"},
                                                  {"P", "扫码弹窗模式"}};
    return items;
}

const std::vector<KeyCaption>& ComRateItems() {
    static const std::vector<KeyCaption> items = {
        {"2400", "2400"}, {"4800", "4800"}, {"9600", "9600"}, {"19200", "19200"}};
    return items;
}

const std::vector<KeyCaption>& AutoPrintItems() {
    static const std::vector<KeyCaption> items = {{"Y", "是"}, {"N", "否"}};
    return items;
}

const std::vector<KeyCaption>& PaperSizeItems() {
    static const std::vector<KeyCaption> items = {{"58", "58MM"}, {"76", "76MM"}, {"80", "80MM"}};
    return items;
}

std::vector<KeyCaption> HotKeyItems() {
    std::vector<KeyCaption> items = {{"", kNotSet}};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // A letter's key is the bare letter, with "Ctrl + " only in its caption. Function keys F1
        // to F12 use the same text for both.
        items.push_back({std::string(1, letter), std::string("Ctrl + ") + letter});
    }
    for (int number = 1; number <= 12; ++number) {
        const std::string key = "F" + std::to_string(number);
        items.push_back({key, key});
    }
    return items;
}

std::vector<KeyCaption> SerialPortItems(const std::vector<SerialPortEntry>& present,
                                        const std::vector<std::string>& stored) {
    std::vector<KeyCaption> items = {{"", kNotSet}};
    for (const SerialPortEntry& port : present) {
        // Skips unnamed ports and repeats, so the first entry for a name supplies its caption.
        if (port.name.empty() || Contains(items, port.name)) continue;
        const std::string device = Trimmed(port.description);
        items.push_back({port.name, device.empty() ? port.name : port.name + "（" + device + "）"});
    }
    std::vector<std::string> others;
    // COM1 to COM9 are offered even when not present, and stored names follow so that a saved port
    // can still be selected. Ports already listed keep their fuller caption: a present COM3 with a
    // device name is not added again as plain "COM3", while a stored COM12 goes to the end.
    for (int number = 1; number <= 9; ++number) others.push_back("COM" + std::to_string(number));
    others.insert(others.end(), stored.begin(), stored.end());
    for (const std::string& name : others) {
        if (!name.empty() && !Contains(items, name)) items.push_back({name, name});
    }
    return items;
}

std::vector<KeyCaption> PrinterItems(const std::vector<std::string>& printers,
                                     const std::string& stored) {
    std::vector<KeyCaption> items = {{"", kNotSet}};
    for (const std::string& name : printers) items.push_back({name, name});
    // A stored printer that is not installed here is still listed, marked as such; otherwise the
    // combo would find no match for it and show an empty box.
    if (!Contains(items, stored)) items.push_back({stored, stored + "（本机未安装）"});
    return items;
}

SettingsInput InputFromRecord(const Settings& record) {
    SettingsInput input;
    input.StoreName = record.StoreName;
    input.UserType = record.UserType;
    input.UserId = record.UserId;
    input.UserPass = record.UserPass;
    // Only an exact "Y" counts as on. Since YesNo writes just "Y" or "N", any other stored value
    // becomes "N" once the input is saved.
    input.UseWholeKeyHook = record.UseWholeKeyHook == "Y";
    input.NetPaySound = record.NetPaySound == "Y";
    input.PopFormHalfTran = record.PopFormHalfTran == "Y";
    input.KeyTimeOut = std::to_string(record.KeyTimeOut);
    input.NetPay = record.NetPay;
    input.SpyLdType = record.SpyLdType;
    input.OcrRegion = record.OcrRegion;
    input.RcvComPort = record.RcvComPort;
    input.SendComPort = record.SendComPort;
    input.DisComRate = record.DisComRate;
    input.PrtDrvName = record.PrtDrvName;
    input.PrtDrvPaperSize = record.PrtDrvPaperSize;
    input.SkAutoPrtBill = record.SkAutoPrtBill;
    input.PrtPageCnt = record.PrtPageCnt;
    input.PrtFooterCnt = record.PrtFooterCnt;
    input.HotKeyMain = record.HotKeyMain;
    input.SpSkAmt = record.SpSkAmt;
    return input;
}

std::string SettingsInputError(const SettingsInput& input) {
    // The checks run in a fixed order and the first failure gives the message: input source, then
    // printer, then keyboard timeout. Fields of a source that is not selected are not checked.
    const std::string& source = input.SpyLdType;
    if (source == "V" && Trimmed(input.RcvComPort).empty()) return "请选择接收串口！";
    if (source == "O" && Trimmed(input.OcrRegion).empty()) return "请先定位需要识别的区域！";
    if (source == "G") {
        // A plain decimal only: "inf", "1e3" or "0x10" are no amounts.
        const auto cents = ParseAmountCents(Trimmed(input.SpSkAmt));
        if (!cents) return "固定收款金额不合法！";
        if (*cents <= 0) return "固定收款金额必须大于零！";
    }
    // Page and footer counts matter only with a printer chosen, so bad text in them does not block
    // saving without one.
    const bool printer = !input.PrtDrvName.empty();
    if (printer && !IsIntStr(Trimmed(input.PrtPageCnt))) return "打印页数不是一个合法的数字格式！";
    if (printer && !IsIntStr(Trimmed(input.PrtFooterCnt))) {
        return "尾部空行不是一个合法的数字格式！";
    }
    if (!IsIntStr(input.KeyTimeOut)) return "键盘超时 不是一个合法的数据字格";
    // NumberValue relies on the IsIntStr test just before it. Both bounds are allowed, so 20 and
    // 200 pass and 19 and 201 fail; a number too large for int reads as 0 and is refused here too.
    const int keyTimeOut = NumberValue<int>(input.KeyTimeOut);
    if (keyTimeOut < 20 || keyTimeOut > 200) return "键盘超时 20-200之间的数字！";
    return "";
}

void StoreSettingsInput(const SettingsInput& input, Settings& record) {
    record.StoreName = input.StoreName;
    record.UserType = input.UserType;
    record.UserId = input.UserId;
    record.UserPass = input.UserPass;
    record.UseWholeKeyHook = YesNo(input.UseWholeKeyHook);
    record.NetPaySound = YesNo(input.NetPaySound);
    // Text that does not parse would be stored as 0 here, which is why SettingsInputError has to
    // accept the input first.
    record.KeyTimeOut = NumberValue<int>(input.KeyTimeOut);
    record.NetPay = input.NetPay;
    record.SpyLdType = input.SpyLdType;
    record.OcrRegion = input.OcrRegion;
    record.RcvComPort = input.RcvComPort;
    record.SendComPort = input.SendComPort;
    record.DisComRate = input.DisComRate;
    record.PrtDrvName = input.PrtDrvName;
    record.PrtDrvPaperSize = input.PrtDrvPaperSize;
    record.SkAutoPrtBill = input.SkAutoPrtBill;
    record.PrtPageCnt = input.PrtPageCnt;
    record.PrtFooterCnt = input.PrtFooterCnt;
    record.HotKeyMain = input.HotKeyMain;
    record.SpSkAmt = input.SpSkAmt;
    record.PopFormHalfTran = YesNo(input.PopFormHalfTran);
}

std::string LoginInputError(const SettingsInput& input) {
    if (input.UserType.empty()) return "请选择账号类型";
    // Only account type "V" needs a store name, matching VisibilityFor, which makes that field
    // read-only for the other types.
    if (input.UserType == "V" && input.StoreName.empty()) return "门店名称不能为空！";
    if (input.UserId.empty()) return "用户编号不能为空！";
    if (input.UserPass.empty()) return "用户密码不能为空！";
    return "";
}

SettingsVisibility VisibilityFor(const std::string& spyLdType, const std::string& prtDrvName,
                                 const std::string& userType) {
    SettingsVisibility shown;
    // At most one of the three source sections is shown, as each compares the same key with a
    // different letter. The print section depends on the printer alone.
    shown.serial = spyLdType == "V";
    shown.ocr = spyLdType == "O";
    shown.fixedAmount = spyLdType == "G";
    shown.print = !prtDrvName.empty();
    shown.storeNameReadOnly = userType != "V";
    return shown;
}

bool OcrRegionChanged(const std::string& shown, const std::string& saved) {
    // Blanks around the region text do not count as a change.
    return TrimBlanks(shown) != TrimBlanks(saved);
}

}  // namespace tillora
