/*
 * Builds the service settings by laying the entries of an INI file over built-in defaults.
 * ParseServiceConfig passes each field to a Reader, which overwrites it only with a valid value
 * and remembers the first error. LoadServiceConfig adds the file handling, and
 * CurrentServiceConfig keeps one loaded result for the process behind a mutex until
 * ReloadCurrentServiceConfig replaces it.
 */
#include "config/service_config.h"

#include <charconv>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "config/ini_file.h"
#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_read.h"

namespace tillora {
namespace {

constexpr const char* kFileName = "services.ini";

// Collects the first malformed entry; the entry keeps its default.
class Reader {
public:
    // Keeps a reference, so the IniFile must outlive the Reader.
    explicit Reader(const IniFile& ini) : ini_(ini) {}

    // An entry that is present but empty still replaces the default.
    void Text(const char* section, const char* name, std::string& out) {
        if (auto v = ini_.Value(section, name)) out = *v;
    }

    // False when the entry is missing or malformed (then reported).
    template <class Int>
    bool Number(const char* section, const char* name, Int& out) {
        const auto v = ini_.Value(section, name);
        if (!v) return false;
        std::string_view digits = *v;
        int base = 10;
        // "0x1F" is read as hexadecimal 31. A bare "0x" stays in base 10, where parsing stops at
        // the x and the entry is refused.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
            base = 16;
        }
        Int parsed{};
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), parsed, base);
        // from_chars stops at the first character it cannot use, so the end test refuses "80a"; a
        // number too large for Int is refused through ec.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            Fail(section, name);
            return false;
        }
        out = parsed;
        return true;
    }

    // A time-out of zero or less would end every request at once or never;
    // it is refused rather than taken.
    void TimeoutMs(const char* section, const char* name, int& out) {
        int parsed = out;
        // Number has already reported a malformed entry, and a missing one is no error.
        if (!Number(section, name, parsed)) return;
        if (parsed <= 0) {
            Fail(section, name, "必须大于零");
            return;
        }
        out = parsed;
    }

    // Expects exactly as many comma-separated parts as the square has rows, each six bytes long.
    // Parts are not trimmed, so a space after a comma makes a part too long. The result is built
    // in a local, so a bad entry never leaves a half-filled square.
    void Square(const char* section, const char* name, SubstitutionSquare& out) {
        const auto v = ini_.Value(section, name);
        if (!v) return;
        SubstitutionSquare parsed;
        std::istringstream in(*v);
        std::string part;
        std::size_t count = 0;
        while (std::getline(in, part, ',')) {
            if (count == parsed.size() || part.size() != 6) {
                Fail(section, name);
                return;
            }
            parsed[count++] = part;
        }
        if (count != parsed.size()) {
            Fail(section, name);
            return;
        }
        out = parsed;
    }

    const std::string& status() const { return status_; }

private:
    void Fail(const char* section, const char* name, const char* rule = nullptr) {
        // Later errors are dropped, so the status names the first bad entry in the order
        // ParseServiceConfig reads them.
        if (status_ == "OK") {
            status_ = std::string(kFileName) + ": [" + section + "] " + name + " 的值无效";
            if (rule) status_ += std::string("（") + rule + "）";
        }
    }

    const IniFile& ini_;
    std::string status_ = "OK";
};

}  // namespace

ServiceConfigLoad ParseServiceConfig(const std::string& iniText) {
    const IniFile ini = IniFile::Parse(iniText);
    ServiceConfig c = DefaultServiceConfig();
    Reader r(ini);
    r.Text("pay", "Host", c.pay.host);
    r.Text("pay", "SignKey", c.pay.signKey);
    r.Text("pay", "CaFile", c.pay.caFile);
    r.TimeoutMs("pay", "ConnectTimeoutMs", c.pay.connectTimeoutMs);
    r.TimeoutMs("pay", "ReadTimeoutMs", c.pay.readTimeoutMs);
    r.Text("account", "BaseUrl", c.account.baseUrl);
    r.Text("account", "ApiKey", c.account.apiKey);
    r.Text("cloud", "Host", c.cloud.host);
    r.Number("cloud", "Port", c.cloud.port);
    r.Number("cloud", "ClientId", c.cloud.clientId);
    r.Text("cloud", "LoginKey", c.cloud.loginKey);
    r.Text("cloud", "AnswerKey", c.cloud.answerKey);
    r.Number("cloud", "CrcStart", c.cloud.crcStart);
    r.Text("cloud", "LoginMarker", c.cloud.loginMarker);
    r.Square("cloud", "Square1", c.cloud.square1);
    r.Square("cloud", "Square2", c.cloud.square2);
    r.Text("cloud", "DefaultAccountNo", c.cloud.defaultAccountNo);
    r.Text("cloud", "UpdatePublicKey", c.cloud.updatePublicKey);
    r.Number("cloud", "SlowLineSeconds", c.cloud.slowLineSeconds);
    r.Number("cloud", "SlowLineBytes", c.cloud.slowLineBytes);
    r.Text("settings", "FileKey", c.settings.fileKey);
    // The settings are returned with an error status too: bad entries have their defaults, the
    // others their values from the file.
    return {c, r.status()};
}

// appDir must end with a delimiter, as the file name is simply appended. A missing file counts as
// "OK" with defaults, while one that cannot be read gives defaults and the error.
ServiceConfigLoad LoadServiceConfig(const std::string& appDir) {
    const std::string path = appDir + kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(FilePath(path), ec)) return {DefaultServiceConfig(), "OK"};
    std::string text;
    std::string error;
    if (!ReadFileBytes(path, text, error)) return {DefaultServiceConfig(), error};
    return ParseServiceConfig(text);
}

namespace {
std::mutex g_currentMutex;
std::optional<ServiceConfigLoad> g_current;
}  // namespace

// Loading under the lock means that concurrent first callers read the file once. The result is a
// copy, so a later reload does not change what a caller already holds.
ServiceConfigLoad CurrentServiceConfig() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = LoadServiceConfig(GetAppPath());
    return *g_current;
}

// Replaces the kept result even when loading reports an error; the next CurrentServiceConfig call
// then returns that status.
void ReloadCurrentServiceConfig() {
    std::lock_guard lock(g_currentMutex);
    g_current = LoadServiceConfig(GetAppPath());
}

}  // namespace tillora
