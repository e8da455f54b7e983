#include "cli/commands_basic.h"

#include <charconv>
#include <iostream>

#include "cli/cli_command.h"
#include "config/version.h"
#include "settings/settings_file.h"
#include "util/app_path.h"
#include "util/money_cn.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora::cli {
namespace {

// The number of a text IsFloatStr accepted, read with "." whatever the locale.
double ParseDecimal(const std::string& text) {
    std::string_view s = TrimBlanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

}  // namespace

int RunMoneyCn(const std::vector<std::string>& args) {
    if (args.size() != 1 || !IsFloatStr(args[0])) {
        return UsageError("usage: money-cn AMOUNT (a decimal amount such as 12.05)");
    }
    std::cout << MoneyToCnUpper(ParseDecimal(args[0])) << '\n';
    return kExitOk;
}

int RunVersion(const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("usage: version");
    PrintValue("version", kVersionText);
    PrintValue("app_dir", GetAppPath());
    return kExitOk;
}

namespace {

int ShowSettings() {
    Settings record;
    const std::string status = LoadSettings("", record);
    if (status != "OK") {
        std::cerr << status << '\n';
        return kExitFailure;
    }
    for (const StoredField& field : StoredFields(record)) {
        const bool secret = field.name == "UserPass" && !field.value.empty();
        PrintValue(field.name, secret ? "***" : field.value);
    }
    return kExitOk;
}

int SetSettings(const std::vector<std::string>& assignments) {
    if (assignments.empty()) return UsageError("usage: settings set Name=Value ...");
    Settings record;
    if (!LoadSettingsOrReport(record)) return kExitFailure;
    for (const std::string& assignment : assignments) {
        const auto eq = assignment.find('=');
        if (eq == std::string::npos) return UsageError("expected Name=Value: " + assignment);
        const std::string refused =
            SetStoredField(record, assignment.substr(0, eq), assignment.substr(eq + 1));
        if (refused != "OK") return UsageError(refused);
    }
    const std::string saved = SaveSettings("", record);
    if (saved != "OK") std::cerr << saved << '\n';
    PrintValue("status", saved);
    return saved == "OK" ? kExitOk : kExitFailure;
}

}  // namespace

int RunSettings(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "show") return ShowSettings();
    if (!args.empty() && args[0] == "set") {
        return SetSettings(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return UsageError("usage: settings show | settings set Name=Value ...");
}

}  // namespace tillora::cli
