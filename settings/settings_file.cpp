#include "settings/settings_file.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "config/service_config.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "util/amount_text.h"
#include "util/app_path.h"
#include "util/file_read.h"
#include "util/file_write.h"
#include "util/number_text.h"
#include "util/system_info.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr char kTab = '\t';
constexpr int kComputerNameField = 3;
constexpr int kKeyTimeOutField = 16;

// The member behind each position of the file; KeyTimeOut is the one number.
using TextMember = std::string TReVavPara::*;
struct FieldDef {
    const char* name;
    TextMember member;  // nullptr for KeyTimeOut
};

constexpr FieldDef kFields[] = {
    {"UserType", &TReVavPara::UserType},
    {"UserId", &TReVavPara::UserId},
    {"UserPass", &TReVavPara::UserPass},
    {"ComputerName", &TReVavPara::ComputerName},
    {"NetPay", &TReVavPara::NetPay},
    {"StoreName", &TReVavPara::StoreName},
    {"UseWholeKeyHook", &TReVavPara::UseWholeKeyHook},
    {"NetPaySound", &TReVavPara::NetPaySound},
    {"SpyLdType", &TReVavPara::SpyLdType},
    {"RcvComPort", &TReVavPara::RcvComPort},
    {"SendComPort", &TReVavPara::SendComPort},
    {"DisComRate", &TReVavPara::DisComRate},
    {"PrtDrvName", &TReVavPara::PrtDrvName},
    {"PrtDrvPaperSize", &TReVavPara::PrtDrvPaperSize},
    {"PrtPageCnt", &TReVavPara::PrtPageCnt},
    {"PrtFooterCnt", &TReVavPara::PrtFooterCnt},
    {"KeyTimeOut", nullptr},
    {"HotKeyMain", &TReVavPara::HotKeyMain},
    {"PopFormHalfTran", &TReVavPara::PopFormHalfTran},
    {"SkAutoPrtBill", &TReVavPara::SkAutoPrtBill},
    {"OcrRegion", &TReVavPara::OcrRegion},
    {"SpSkAmt", &TReVavPara::SpSkAmt},
};

std::string FileKey() {
    return CurrentServiceConfig().config.settings.fileKey;
}

std::string ResolveName(const std::string& fileName) {
    return fileName.empty() ? DefaultSettingsFileName() : fileName;
}

void ApplyDefaults(TReVavPara& r) {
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
    if (!std::filesystem::exists(path, ec)) return true;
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

int KeyTimeOutFromField(const std::string& field) {
    if (!IsIntStr(field)) return 60;
    const int value = std::stoi(field);
    return value >= 30 && value <= 300 ? value : 60;
}

}  // namespace

std::string DefaultSettingsFileName() {
    return GetAppPath() + ProgramBaseName() + ".dat";
}

std::string LoadSettings(const std::string& fileName, TReVavPara& record) {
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
        for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
            const std::string field = GetSplitStr(plain, kTab, i);
            if (i == kKeyTimeOutField) {
                record.KeyTimeOut = KeyTimeOutFromField(field);
            } else {
                record.*kFields[i].member = field;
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

std::string SaveSettings(const std::string& fileName, const TReVavPara& record) {
    TReVavPara copy = record;
    if (copy.UserType.empty()) copy.UserType = "V";
    copy.ComputerName = GetComputerNameStr();

    std::string plain;
    for (const StoredField& f : StoredFields(copy)) plain += f.value + kTab;
    const std::string line = DesEncryptStr(Utf8ToGbk(plain), FileKey()) + "\r\n";
    return WriteFileDurably(ResolveName(fileName), line);
}

std::vector<StoredField> StoredFields(const TReVavPara& record) {
    std::vector<StoredField> out;
    for (const FieldDef& f : kFields) {
        out.push_back({f.name, f.member ? record.*f.member : std::to_string(record.KeyTimeOut)});
    }
    return out;
}

bool SetStoredField(TReVavPara& record, const std::string& name, const std::string& value) {
    const auto it = std::find_if(std::begin(kFields), std::end(kFields),
                                 [&](const FieldDef& f) { return name == f.name; });
    if (it == std::end(kFields)) return false;
    if (it->member != nullptr) {
        record.*(it->member) = value;
        return true;
    }
    if (!IsIntStr(value)) return false;
    record.KeyTimeOut = std::stoi(value);
    return true;
}

}  // namespace tillora
