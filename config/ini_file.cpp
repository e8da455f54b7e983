/*
 * Reads INI text line by line into one flat map; Parse and Value build their keys through the same
 * function, which makes look-ups case-insensitive.
 */
#include "config/ini_file.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tillora {
namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// No parsed section or name can contain a newline, so different pairs cannot run together into one
// key.
std::string Key(const std::string& section, const std::string& name) {
    return Lower(section) + '\n' + Lower(name);
}

}  // namespace

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the first "=" splits, so "Key=abc=" keeps the value "abc=". A repeated entry
        // replaces the earlier one, and entries before any header belong to the empty section.
        ini.values_[Key(section, Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
    return ini;
}

std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& name) const {
    const auto it = values_.find(Key(section, name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace tillora
