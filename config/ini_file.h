#pragma once

#include <map>
#include <optional>
#include <string>

namespace tillora {

// A minimal INI reader: "[section]" headers, "Name=Value" lines, ";" or "#"
// comments. Section and entry names compare without regard to case.
class IniFile {
public:
    // Parses text; never fails (lines that are neither header nor entry are skipped).
    static IniFile Parse(const std::string& text);

    std::optional<std::string> Value(const std::string& section, const std::string& name) const;

private:
    std::map<std::string, std::string> values_;  // "section\nname" in lower case -> value
};

}  // namespace tillora
