/*
 * Starts the program with the user's session through one string value under the Run key:
 * SetAutostart writes or deletes it, and AutostartOn tests whether it exists.
 */
#include <windows.h>

#include "util/autostart.h"

#include "encoding/wide_win.h"

namespace tillora {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Tillora";
// Display text for the result; it has to change together with kRunKey and kValueName.
constexpr char kLocation[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tillora";

std::string Failure(const char* what, LSTATUS code) {
    return std::string("autostart: ") + what + " (" + std::to_string(code) + ")";
}

}  // namespace

AutostartChange SetAutostart(bool on, const std::string& programPath) {
    HKEY key = nullptr;
    LSTATUS code = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &key, nullptr);
    if (code != ERROR_SUCCESS) return {Failure("cannot open the Run key", code), kLocation};
    if (on) {
        // Quoted: the program folder may hold blanks.
        const std::wstring command = L"\"" + Utf8ToWide(programPath) + L"\"";
        // The size is in bytes and includes the closing null: 10 characters make 11 * 2 = 22.
        code = RegSetValueExW(key, kValueName, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(command.c_str()),
                              static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        code = RegDeleteValueW(key, kValueName);
        // A missing value is already off.
        if (code == ERROR_FILE_NOT_FOUND) code = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (code != ERROR_SUCCESS) return {Failure("cannot change the Run key", code), kLocation};
    return {"OK", kLocation};
}

bool AutostartOn() {
    // With null buffers nothing is read out; only presence and string type count.
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

}  // namespace tillora
