#include "sandbox/services_ini.h"

#include <filesystem>

#include "util/file_write.h"

namespace tillora::sandbox {

void ServicesIni::Set(const std::string& section, const std::string& name,
                      const std::string& value) {
    for (auto& [sectionName, entries] : sections_) {
        if (sectionName != section) continue;
        for (auto& entry : entries) {
            if (entry.first == name) {
                entry.second = value;
                return;
            }
        }
        entries.emplace_back(name, value);
        return;
    }
    sections_.push_back({section, {{name, value}}});
}

std::string ServicesIni::Text() const {
    std::string text = "; Written by tillora-sandbox: points the app at the local sandbox.\n";
    for (const auto& [section, entries] : sections_) {
        text += "\n[" + section + "]\n";
        for (const auto& [name, value] : entries) text += name + "=" + value + "\n";
    }
    return text;
}

std::string WriteServicesIni(const std::string& appDir, const ServicesIni& ini) {
    std::error_code ec;
    std::filesystem::create_directories(appDir, ec);
    if (ec) return "cannot create " + appDir + ": " + ec.message();
    // The file carries the sandbox's keys.
    return WriteFileDurably((std::filesystem::path(appDir) / "services.ini").string(), ini.Text(),
                            FileAccess::OwnerOnly);
}

}  // namespace tillora::sandbox
