#include "settings/settings_fields.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

#include "encoding/gbk.h"

namespace tillora {
namespace {

bool OneOf(std::string_view value, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), value) != codes.end();
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Plain digits (no sign, blank or exponent) within [low, high].
bool WholeNumberIn(std::string_view value, int low, int high) {
    if (!AllDigits(value) || value.size() > 9) return false;
    int number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number >= low && number <= high;
}

// Characters, not bytes: the window's edits count what the cashier types.
std::size_t CharCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Digits with at most two decimals after a ".", between 0.01 and 99999.
bool FixedAmount(std::string_view value) {
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    if (!AllDigits(whole)) return false;
    if (point != std::string_view::npos) {
        const std::string_view decimals = value.substr(point + 1);
        if (!AllDigits(decimals) || decimals.size() > 2) return false;
    }
    double amount = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), amount);
    return ec == std::errc() && amount >= 0.01 && amount <= 99999;
}

bool HotKey(std::string_view value) {
    if (value.empty()) return true;
    if (value.size() == 1) return value[0] >= 'A' && value[0] <= 'Z';
    return value[0] == 'F' && value[1] != '0' && WholeNumberIn(value.substr(1), 1, 12);
}

// "COMn", or a device path as it stands (USB adapters, virtual pairs).
bool ComPort(std::string_view value) {
    if (value.empty() || value.front() == '/' || value.starts_with("\\\\.\\")) return true;
    return value.size() > 3 && value.substr(0, 3) == "COM" && value[3] != '0' &&
           WholeNumberIn(value.substr(3), 1, 255);
}

bool YesNo(std::string_view value) {
    return OneOf(value, {"Y", "N"});
}
bool AccountType(std::string_view value) {
    return OneOf(value, {"V", "C", "S"});
}
bool PayChannel(std::string_view value) {
    return OneOf(value, {"G", "S", "L", "D"});
}
bool AmountSource(std::string_view value) {
    return OneOf(value, {"N", "V", "O", "G", "P"});
}
bool BaudRate(std::string_view value) {
    return OneOf(value, {"2400", "4800", "9600", "19200"});
}
bool PaperWidth(std::string_view value) {
    return OneOf(value, {"58", "76", "80"});
}
bool UpTo20Chars(std::string_view value) {
    return CharCount(value) <= 20;
}
bool UpTo50Chars(std::string_view value) {
    return CharCount(value) <= 50;
}
bool PageCount(std::string_view value) {
    return WholeNumberIn(value, 1, 5);
}
bool FooterLines(std::string_view value) {
    return WholeNumberIn(value, 1, 10);
}
// The settings window's range; the loader keeps all of it.
bool KeyTimeOutMs(std::string_view value) {
    return WholeNumberIn(value, 20, 200);
}

// In file order.
constexpr StoredFieldDef kFields[] = {
    {"UserType", &Settings::UserType, "账户类型", AccountType, "须为 V、C 或 S"},
    {"UserId", &Settings::UserId, "用户编号", UpTo20Chars, "最多 20 个字符"},
    {"UserPass", &Settings::UserPass, "用户密码", UpTo20Chars, "最多 20 个字符"},
    {"ComputerName", &Settings::ComputerName, "计算机名", nullptr, nullptr},
    {"NetPay", &Settings::NetPay, "支付通道", PayChannel, "须为 G、S、L 或 D"},
    {"StoreName", &Settings::StoreName, "门店名称", UpTo50Chars, "最多 50 个字符"},
    {"UseWholeKeyHook", &Settings::UseWholeKeyHook, "自动识别付款码", YesNo, "须为 Y 或 N"},
    {"NetPaySound", &Settings::NetPaySound, "语音提示", YesNo, "须为 Y 或 N"},
    {"SpyLdType", &Settings::SpyLdType, "识别方式", AmountSource, "须为 N、V、O、G 或 P"},
    {"RcvComPort", &Settings::RcvComPort, "接收串口", ComPort, "须为空、COMn 或设备路径"},
    {"SendComPort", &Settings::SendComPort, "转发串口", ComPort, "须为空、COMn 或设备路径"},
    {"DisComRate", &Settings::DisComRate, "波特率", BaudRate, "须为 2400、4800、9600 或 19200"},
    {"PrtDrvName", &Settings::PrtDrvName, "驱动名称", nullptr, nullptr},
    {"PrtDrvPaperSize", &Settings::PrtDrvPaperSize, "打印纸宽", PaperWidth, "须为 58、76 或 80"},
    {"PrtPageCnt", &Settings::PrtPageCnt, "打印页数", PageCount, "须为 1 至 5 之间的整数"},
    {"PrtFooterCnt", &Settings::PrtFooterCnt, "尾部空行", FooterLines, "须为 1 至 10 之间的整数"},
    {"KeyTimeOut", nullptr, "键盘超时", KeyTimeOutMs, "须为 20 至 200 之间的整数（毫秒）"},
    {"HotKeyMain", &Settings::HotKeyMain, "收款快捷键", HotKey, "须为空、A 至 Z 或 F1 至 F12"},
    {"PopFormHalfTran", &Settings::PopFormHalfTran, "悬浮窗半透明", YesNo, "须为 Y 或 N"},
    {"SkAutoPrtBill", &Settings::SkAutoPrtBill, "自动打印", YesNo, "须为 Y 或 N"},
    {"OcrRegion", &Settings::OcrRegion, "识别区域", nullptr, nullptr},
    {"SpSkAmt", &Settings::SpSkAmt, "固定收款金额", FixedAmount,
     "须为 0.01 至 99999 之间的金额，最多两位小数"},
};

std::string FieldLabel(const StoredFieldDef& field) {
    return std::string(field.caption) + "（" + field.name + "）";
}

}  // namespace

std::span<const StoredFieldDef> StoredFieldDefs() {
    return kFields;
}

const StoredFieldDef* FindStoredField(std::string_view name) {
    const auto it = std::find_if(std::begin(kFields), std::end(kFields),
                                 [&](const StoredFieldDef& f) { return name == f.name; });
    return it == std::end(kFields) ? nullptr : &*it;
}

std::string CheckStorableText(const StoredFieldDef& field, const std::string& value) {
    if (value.find_first_of("\t\r\n") != std::string::npos) {
        return FieldLabel(field) + "不能含有制表符或换行符，设置未保存";
    }
    // Anything iconv cannot carry to GBK and back would be stored as "?".
    if (!IsValidUtf8(value) || GbkToUtf8(Utf8ToGbk(value)) != value) {
        return FieldLabel(field) + "含有无法保存的字符（只能保存 GBK 字符），设置未保存";
    }
    return "OK";
}

std::string CheckSettingRange(const StoredFieldDef& field, const std::string& value) {
    if (!field.accepts || field.accepts(value)) return "OK";
    return FieldLabel(field) + field.limit;
}

}  // namespace tillora
