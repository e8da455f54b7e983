/*
 * Handles the subcommands that need no payment server: an amount in words, the version, and
 * showing or changing the stored settings. A change passes through several stages: the arguments
 * are parsed, tried on a fresh record, and only then applied to the loaded one and saved. Bad
 * usage and refused values therefore end the command before the settings file is touched.
 */
#include "cli/commands_basic.h"

#include <charconv>
#include <iostream>
#include <optional>

#include "cli/cli_command.h"
#include "config/version.h"
#include "settings/settings_fields.h"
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
    // std::from_chars accepts a leading minus but no plus, so "+12.05" has to become "12.05"
    // first. If nothing can be read, value stays 0.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

}  // namespace

int RunMoneyCn(const std::vector<std::string>& args) {
    // The check comes before ParseDecimal, which has no way to report text that is not a number.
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
        // Only a password that is set is masked, so an empty one still shows as empty and the
        // reader can tell the two apart.
        const bool secret = field.name == "UserPass" && !field.value.empty();
        PrintValue(field.name, secret ? "***" : field.value);
    }
    return kExitOk;
}

struct Assignment {
    std::string name;
    std::string value;
};

// The Name=Value arguments; nothing when one is malformed or names no setting
// (bad usage, reported).
std::optional<std::vector<Assignment>> ParseAssignments(const std::vector<std::string>& args) {
    std::vector<Assignment> parsed;
    for (const std::string& arg : args) {
        // Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c". "A=" passes
        // this step with an empty value.
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            UsageError("expected Name=Value: " + arg);
            return std::nullopt;
        }
        Assignment assignment{arg.substr(0, eq), arg.substr(eq + 1)};
        // One unknown name rejects the whole command, including assignments already parsed.
        if (!FindStoredField(assignment.name)) {
            UsageError("没有名为 " + assignment.name + " 的设置项");
            return std::nullopt;
        }
        parsed.push_back(std::move(assignment));
    }
    return parsed;
}

// "OK", or the first refusal; the record may then be changed in part.
std::string Assign(Settings& record, const std::vector<Assignment>& assignments) {
    for (const Assignment& assignment : assignments) {
        const std::string refused = SetStoredField(record, assignment.name, assignment.value);
        if (refused != "OK") return refused;
    }
    return "OK";
}

// Puts a refusal on both streams, the same shape LoadSettingsOrReport uses, so a script finds a
// status line for either kind of failure.
int Failed(const std::string& status) {
    std::cerr << status << '\n';
    PrintValue("status", status);
    return kExitFailure;
}

int SetSettings(const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("usage: settings set Name=Value ...");
    const auto assignments = ParseAssignments(args);
    // ParseAssignments has already printed the reason, so only the exit code is left to give.
    if (!assignments) return kExitUsage;
    // Values are judged on their own, before anything on disk changes.
    Settings judged;
    // A trial run on a record that is thrown away. It also keeps a half-applied set of assignments
    // out of the record that gets saved, since Assign stops at the first refusal.
    if (const std::string refused = Assign(judged, *assignments); refused != "OK") {
        return Failed(refused);
    }
    // A damaged file's values are meaningless: it goes aside and the
    // assignments start from the defaults, as the settings window's next save.
    std::string aside;
    if (const std::string moved = SetDamagedSettingsAside("", aside); moved != "OK") {
        return Failed(moved);
    }
    // A non-empty name means a file was moved, which the user must hear about because its other
    // settings are gone from the active file.
    if (!aside.empty()) {
        std::cerr << "设置文件已损坏或无法解密，已移到 " << aside << "，其余设置恢复默认值\n";
        PrintValue("moved_aside", aside);
    }
    Settings record;
    if (!LoadSettingsOrReport(record)) return kExitFailure;
    // The result is not looked at, because the same assignments were all accepted by the trial
    // above. Applying them to the loaded record keeps the stored values of settings that were not
    // named.
    Assign(record, *assignments);
    const std::string saved = SaveSettings("", record);
    if (saved != "OK") std::cerr << saved << '\n';
    PrintValue("status", saved);
    return saved == "OK" ? kExitOk : kExitFailure;
}

}  // namespace

int RunSettings(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "show") return ShowSettings();
    // A bare "set" is passed on with an empty list, and SetSettings answers it with its own usage
    // line.
    if (!args.empty() && args[0] == "set") {
        return SetSettings(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return UsageError("usage: settings show | settings set Name=Value ...");
}

}  // namespace tillora::cli
