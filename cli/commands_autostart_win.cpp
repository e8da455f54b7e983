/*
 * Adds or removes the app's value under the current user's Run key, which Windows reads at
 * sign-in. One status variable runs through opening, setting and deleting, so a failure at any
 * step ends in the same message and exit code.
 */
#include <windows.h>

#include <filesystem>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/commands_autostart.h"
#include "encoding/wide_win.h"
#include "util/app_path.h"

namespace tillora::cli {
namespace {

// The user's own start-up list; the setup program's entry for every user
// lives under HKLM and is left to the setup.
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Tillora";

// The app beside this tillora-cli, quoted for the command line.
std::wstring AppCommand() {
    const std::filesystem::path tool(Utf8ToWide(ExecutableFile()));
    const std::filesystem::path app =
        tool.parent_path() / (Utf8ToWide(ProgramBaseName()) + L".exe");
    // The value is a command line, so without quotes a path with a blank, such as one under
    // "Program Files", could be split there.
    return L"\"" + app.wstring() + L"\"";
}

}  // namespace

int RunAutostart(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return UsageError("usage: autostart on|off");
    }
    HKEY key = nullptr;
    // Opens the key or creates it when absent. KEY_SET_VALUE is enough right for both setting and
    // deleting a value.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        if (args[0] == "on") {
            const std::wstring command = AppCommand();
            // The size is in bytes and includes the closing null: 10 characters give (10 + 1) * 2
            // = 22.
            status = RegSetValueExW(key, kValueName, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(command.c_str()),
                                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        } else {
            status = RegDeleteValueW(key, kValueName);
            // A value that is already absent is what "off" wants, so repeating it succeeds.
            if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        std::cerr << "autostart: cannot change the start-up entry (error " << status << ")\n";
        return kExitFailure;
    }
    PrintValue("autostart", args[0]);
    PrintValue("key", "HKEY_CURRENT_USER\\" + WideToUtf8(kRunKey) + "\\Tillora");
    return kExitOk;
}

}  // namespace tillora::cli
