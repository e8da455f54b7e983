#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tillora {

// Switches the whole process to a decimal-comma locale (de_DE.UTF-8), as Qt
// does from the environment, and back when it goes. The locale is compiled
// into a private folder with localedef, so the machine needs no generated
// locales; Active() is false where that is impossible.
class CommaLocale {
public:
#ifdef _WIN32
    // Windows has German built in.
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "German_Germany.1252") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
    }
#else
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        const std::string folder =
            (std::filesystem::temp_directory_path() / "tillora-comma-locale").string();
        const std::string made = folder + "/de_DE.UTF-8";
        if (!std::filesystem::exists(made)) {
            std::filesystem::create_directories(folder);
            const std::string command = "localedef -i de_DE -f UTF-8 " + made + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return;
        }
        setenv("LOCPATH", folder.c_str(), 1);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
#endif
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const {
        return active_;
    }

private:
    std::string previous_;
    std::string folder_;
    bool active_ = false;
};

}  // namespace tillora
