#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tillora::sandbox {

// The services.ini text the app reads, built section by section; each
// sandbox service adds the entries that point the app at it.
class ServicesIni {
public:
    void Set(const std::string& section, const std::string& name, const std::string& value);
    std::string Text() const;

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    std::vector<std::pair<std::string, Entries>> sections_;
};

// Writes the text as APPDIR/services.ini (atomically). "OK" or the error.
std::string WriteServicesIni(const std::string& appDir, const ServicesIni& ini);

}  // namespace tillora::sandbox
