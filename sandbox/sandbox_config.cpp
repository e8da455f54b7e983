/*
 * Loads the sandbox's keys and demo accounts from an ini file in the data folder, and first writes
 * that file when it does not exist. A new file is read back like an old one, so both pass the same
 * checks. Accounts from the file are added first and the extra ones merged over them.
 */
#include "sandbox/sandbox_config.h"

#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ini_file.h"
#include "util/file_write.h"
#include "util/text_utils.h"

namespace tillora::sandbox {
namespace {

constexpr const char* kFileName = "sandbox.ini";

// Random hexadecimal digits in mixed case, like the production keys.
std::string RandomMixedHex(std::size_t length) {
    static constexpr char kDigits[] = "0123456789abcdefABCDEF";
    std::string key(length, '0');
    std::string random(length, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(length));
    for (std::size_t i = 0; i < length; ++i) {
        // The size less one leaves out the closing NUL, so there are 22 digits. The cast keeps
        // bytes above 127 from giving a negative index; byte 200 gives 200 % 22 = 2.
        key[i] = kDigits[static_cast<unsigned char>(random[i]) % (sizeof kDigits - 1)];
    }
    return key;
}

std::string FirstRunText() {
    return "; tillora-sandbox keys and demo accounts (sandbox only, not production values).\n"
           "[pay]\nSignKey=" +
           RandomMixedHex(32) + "\n\n[account]\nApiKey=" + RandomMixedHex(28) +
           "\n\n[accounts]\n; AccountN=USER:PASSWORD\nAccount1=10001:demo1234\n"
           "Account2=SHOP02:Shop#02\n";
}

// Keeps one entry per user id, compared without case. A repeated id replaces the password but
// keeps the first spelling of the id.
void AddAccount(std::vector<DemoAccount>& accounts, const DemoAccount& account) {
    for (DemoAccount& known : accounts) {
        if (SameTextNoCase(known.userId, account.userId)) {
            known.password = account.password;
            return;
        }
    }
    accounts.push_back(account);
}

}  // namespace

const DemoAccount* SandboxConfig::FindAccount(const std::string& userId) const {
    for (const DemoAccount& account : accounts) {
        // The pointer leads into `accounts` and does not survive changes to that vector.
        if (SameTextNoCase(account.userId, userId)) return &account;
    }
    return nullptr;
}

ConfigLoad LoadSandboxConfig(const std::string& dataDir,
                             const std::vector<DemoAccount>& extraAccounts) {
    ConfigLoad load;
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    if (!std::filesystem::exists(path)) {
        // It holds the sandbox's keys and passwords.
        load.status = WriteFileDurably(path, FirstRunText(), FileAccess::OwnerOnly);
        if (load.status != "OK") return load;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened. An empty file sets the fail bit on `text`, not
    // on `in`, and is refused below for its missing keys.
    if (!in) {
        load.status = "cannot read " + path;
        return load;
    }
    const IniFile ini = IniFile::Parse(text.str());
    load.config.paySignKey = ini.Value("pay", "SignKey").value_or("");
    load.config.accountApiKey = ini.Value("account", "ApiKey").value_or("");
    for (int n = 1;; ++n) {
        const auto entry = ini.Value("accounts", "Account" + std::to_string(n));
        // Numbering must have no gaps: with Account1, Account2 and Account4 the last is not read.
        // An entry without a colon is skipped, but the count goes on.
        if (!entry) break;
        const auto colon = entry->find(':');
        if (colon == std::string::npos) continue;
        // Split at the first colon, so a password may contain more of them: "a:b:c" is user "a"
        // with password "b:c".
        AddAccount(load.config.accounts, {entry->substr(0, colon), entry->substr(colon + 1)});
    }
    for (const DemoAccount& account : extraAccounts) AddAccount(load.config.accounts, account);
    if (load.config.paySignKey.empty() || load.config.accountApiKey.empty()) {
        load.status = path + ": [pay] SignKey and [account] ApiKey are required";
        return load;
    }
    load.status = "OK";
    return load;
}

}  // namespace tillora::sandbox
