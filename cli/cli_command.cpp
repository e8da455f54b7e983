/*
 * Turns a subcommand's words into an option map and gives the handlers a common way to report.
 * ParseOptions sorts each name by the caller's lists and, once the words are used up, checks that
 * the required names arrived. Results go to stdout through PrintValue and reasons go to stderr, so
 * a calling script can read one stream without the other.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <iostream>

#include "settings/settings_file.h"

namespace tillora::cli {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    const std::vector<std::string>& required,
                                    const std::vector<std::string>& optional,
                                    const std::vector<std::string>& flags) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.rfind("--", 0) != 0) {
            std::cerr << "unexpected argument: " << word << '\n';
            return std::nullopt;
        }
        const std::string name = word.substr(2);
        // Flags are looked up first and take no following word. The stored "y" only marks
        // presence, and RunBills tests it with count().
        if (Contains(flags, name)) {
            options.insert_or_assign(name, std::string("y"));
            continue;
        }
        if (!Contains(required, name) && !Contains(optional, name)) {
            std::cerr << "unknown option: " << word << '\n';
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            std::cerr << "option " << word << " needs a value\n";
            return std::nullopt;
        }
        // Takes the next word whatever it looks like: "--page --all" gives page the value "--all"
        // and never sets the flag. The ++i steps over the value, and a repeated option keeps its
        // last one.
        options[name] = args[++i];
    }
    for (const std::string& name : required) {
        if (!options.count(name)) {
            std::cerr << "missing option: --" << name << '\n';
            return std::nullopt;
        }
    }
    return options;
}

void PrintValue(const std::string& key, const std::string& value) {
    // A line break inside a value (a server message, a stored text) would
    // start a line that reads as another key.
    std::string oneLine;
    oneLine.reserve(value.size());
    for (const char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak) {
            oneLine += c;
        } else if (oneLine.empty() || oneLine.back() != ' ') {
            // A run of breaks leaves one blank, so "a\r\nb" becomes "a b", and a break after an
            // existing blank adds nothing.
            oneLine += ' ';
        }
    }
    std::cout << key << '=' << oneLine << '\n';
}

int UsageError(const std::string& message) {
    std::cerr << message << '\n';
    return kExitUsage;
}

bool LoadSettingsOrReport(Settings& settings) {
    const std::string status = LoadSettings("", settings);
    if (status == "OK") return true;
    std::cerr << status << '\n';
    PrintValue("status", status);
    return false;
}

}  // namespace tillora::cli
