#include "settings/settings_file.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "config/service_config.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "settings/settings_fields.h"
#include "util/amount_text.h"
#include "util/app_path.h"
#include "util/clock.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/file_write.h"
#include "util/number_text.h"
#include "util/system_info.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr char kTab = '\t';
constexpr int kComputerNameField = 3;

std::string FileKey() {
    return CurrentServiceConfig().config.settings.fileKey;
}

std::string ResolveName(const std::string& fileName) {
    return fileName.empty() ? DefaultSettingsFileName() : fileName;
}

void ApplyDefaults(Settings& r) {
    const auto defaultIfEmpty = [](std::string& member, const char* value) {
        if (member.empty()) member = value;
    };
    defaultIfEmpty(r.UserType, "V");
    defaultIfEmpty(r.NetPay, "G");
    defaultIfEmpty(r.UseWholeKeyHook, "N");
    defaultIfEmpty(r.NetPaySound, "Y");
    defaultIfEmpty(r.SpyLdType, "N");
    defaultIfEmpty(r.DisComRate, "2400");
    defaultIfEmpty(r.PopFormHalfTran, "Y");
    defaultIfEmpty(r.SkAutoPrtBill, "Y");
    if (!IsIntStr(r.PrtDrvPaperSize)) r.PrtDrvPaperSize = "58";
    if (!IsIntStr(r.PrtPageCnt)) r.PrtPageCnt = "1";
    if (!IsIntStr(r.PrtFooterCnt)) r.PrtFooterCnt = "3";
    if (!ParseAmountCents(r.SpSkAmt)) r.SpSkAmt = "0";  // plain amounts only
}

// The file is read as text lines, each closed by CR LF again.
bool ReadSettingsText(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code ec;
    if (!std::filesystem::exists(FilePath(path), ec)) return true;
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\r\n";
    }
    return true;
}

// What SaveSettings writes, decrypted: at most 22 fields between TABs
// (trailing empty ones are trimmed away, but KeyTimeOut, field 16, is never
// empty), GBK text with no other control byte. Random bytes from damage or
// another key can be valid GBK; they never hold sixteen TABs as well.
bool IsSettingsText(const std::string& plainGbk) {
    constexpr int kKeyTimeOutField = 16;
    const auto tabs = std::count(plainGbk.begin(), plainGbk.end(), kTab);
    if (tabs < kKeyTimeOutField) return false;
    const bool otherControl = std::any_of(plainGbk.begin(), plainGbk.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != kTab;
    });
    return !plainGbk.empty() && tabs < std::ssize(StoredFieldDefs()) && !otherControl &&
           Utf8ToGbk(GbkToUtf8(plainGbk)) == plainGbk;
}

// "<file>.damaged-YYYYMMDD-HHMMSS", numbered when that name is taken.
std::string AsideName(const std::string& path) {
    const std::tm now = LocalTime(SystemClock().Now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &now);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(FilePath(name), ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// A settings file that cannot be read, or that holds no settings text under
// the file key, is never written over: the save is refused and a damaged
// file is moved aside as it is, so the cashier's next save starts afresh.
std::string GuardExistingFile(const std::string& path) {
    std::string aside;
    const std::string status = SetDamagedSettingsAside(path, aside);
    if (status != "OK" || aside.empty()) return status;
    return "设置文件已损坏或无法解密，设置未保存；原文件已移到 " + aside +
           "，再次保存将写入新的设置文件";
}

// The settings window offers 20 ... 200; older files may hold up to 300.
int KeyTimeOutFromField(const std::string& field) {
    if (!IsIntStr(field)) return 60;
    const int value = std::stoi(field);
    return value >= 20 && value <= 300 ? value : 60;
}

}  // namespace

std::string SetDamagedSettingsAside(const std::string& fileName, std::string& aside) {
    aside.clear();
    const std::string path = ResolveName(fileName);
    std::string text;
    std::string error;
    if (!ReadSettingsText(path, text, error)) return "设置文件无法读取，设置未保存：" + error;
    if (text.find_first_not_of(" \r\n") == std::string::npos) return "OK";
    if (IsSettingsText(DesDecryptStr(text, FileKey()))) return "OK";
    const std::string target = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(FilePath(path), FilePath(target), ec);
    if (ec) {
        return "设置文件已损坏或无法解密，设置未保存；也无法把它移到 " + target + "（" +
               ec.message() + "）";
    }
    aside = target;
    return "OK";
}

std::string DefaultSettingsFileName() {
    return GetAppPath() + ProgramBaseName() + ".dat";
}

std::string LoadSettings(const std::string& fileName, Settings& record) {
    const std::string path = ResolveName(fileName);
    std::string text;
    std::string error;
    if (!ReadSettingsText(path, text, error)) return error;

    record.Busy = false;
    record.KeyTimeOut = 30;
    record.HotKeyMain = "Q";
    record.OcrRegion.clear();

    if (!text.empty()) {
        const std::string plain = GbkToUtf8(DesDecryptStr(text, FileKey()));
        int position = 0;
        for (const StoredFieldDef& def : StoredFieldDefs()) {
            const std::string field = GetSplitStr(plain, kTab, position++);
            if (def.member) {
                record.*def.member = field;
            } else {
                record.KeyTimeOut = KeyTimeOutFromField(field);
            }
        }
        const std::string storedComputer = GetSplitStr(plain, kTab, kComputerNameField);
        if (!SameTextNoCase(GetComputerNameStr(), storedComputer)) {
            record.UserId.clear();
            record.UserPass.clear();
        }
    }
    ApplyDefaults(record);
    return "OK";
}

std::string SaveSettings(const std::string& fileName, const Settings& record) {
    Settings copy = record;
    if (copy.UserType.empty()) copy.UserType = "V";
    copy.ComputerName = GetComputerNameStr();

    std::string plain;
    const std::vector<StoredField> fields = StoredFields(copy);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string status = CheckStorableText(StoredFieldDefs()[i], fields[i].value);
        if (status != "OK") return status;
        plain += fields[i].value + kTab;
    }
    const std::string path = ResolveName(fileName);
    const std::string guard = GuardExistingFile(path);
    if (guard != "OK") return guard;
    const std::string line = DesEncryptStr(Utf8ToGbk(plain), FileKey()) + "\r\n";
    // The file holds the account password.
    return WriteFileDurably(path, line, FileAccess::OwnerOnly);
}

std::vector<StoredField> StoredFields(const Settings& record) {
    std::vector<StoredField> out;
    for (const StoredFieldDef& f : StoredFieldDefs()) {
        out.push_back({f.name, f.member ? record.*f.member : std::to_string(record.KeyTimeOut)});
    }
    return out;
}

std::string SetStoredField(Settings& record, const std::string& name, const std::string& value) {
    const StoredFieldDef* field = FindStoredField(name);
    if (!field) return "没有名为 " + name + " 的设置项";
    std::string status = CheckStorableText(*field, value);
    if (status == "OK") status = CheckSettingRange(*field, value);
    if (status != "OK") return status;
    if (field->member) {
        record.*field->member = value;
    } else {
        record.KeyTimeOut = std::stoi(value);
    }
    return "OK";
}

}  // namespace tillora
