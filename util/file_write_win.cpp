/*
 * Replaces a file by writing a .tmp sibling, flushing it and moving it over the target, so the
 * target is not touched until the new content is complete. WriteFilesDurably repeats this file by
 * file and stops at the first failure, leaving the earlier files replaced. AppendFileDurably
 * writes to the end of the file itself and flushes. Error texts come from Failure, which reads the
 * thread's last error, so they must be built before any clean-up call can change it.
 */
#include <windows.h>
// sddl.h needs windows.h before it
#include <sddl.h>

#include <vector>

#include "encoding/wide_win.h"
#include "util/file_write.h"

namespace tillora {
namespace {

std::string Failure(const std::string& path) {
    return "写入文件失败：" + path + "（错误 " + std::to_string(GetLastError()) + "）";
}

// Full access for the current user and the system only, not inherited from
// the folder. The user is named by SID: Wine does not grant the OWNER RIGHTS
// entry ("OW") to the owner, who could then no longer delete the file.
std::string OwnerOnlySddl() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    // This first call only reports the buffer size needed; the second one fills the buffer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    LPSTR sid = nullptr;
    std::string sddl;
    // User.Sid points into `user`, so the buffer has to live until the SID has been turned into
    // text.
    if (GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
        // P blocks inherited entries, each A entry allows, FA is full access and SY the system
        // account. If a step above fails the text stays empty, which the caller treats as an
        // error.
        sddl = std::string("D:P(A;;FA;;;") + sid + ")(A;;FA;;;SY)";
        LocalFree(sid);
    }
    CloseHandle(token);
    return sddl;
}

}  // namespace

std::string WriteFileDurably(const std::string& path, std::string_view bytes, FileAccess access) {
    const std::wstring target = Utf8ToWide(path);
    const std::wstring temp = target + L".tmp";
    // The descriptor stays null for Shared, and the attributes are then not passed, which gives
    // the file default security.
    SECURITY_ATTRIBUTES ownerOnly{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    if (access == FileAccess::OwnerOnly) {
        const std::string sddl = OwnerOnlySddl();
        if (sddl.empty() ||
            !ConvertStringSecurityDescriptorToSecurityDescriptorA(
                sddl.c_str(), SDDL_REVISION_1, &ownerOnly.lpSecurityDescriptor, nullptr)) {
            return Failure(path);
        }
    }
    // CREATE_ALWAYS keeps the security of a file left by an earlier run.
    DeleteFileW(temp.c_str());
    // Share mode 0 keeps others from opening the temporary file while it is being written.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0,
                           ownerOnly.lpSecurityDescriptor ? &ownerOnly : nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // Built before LocalFree, which could change the last error.
    const std::string openError = h == INVALID_HANDLE_VALUE ? Failure(path) : std::string();
    if (ownerOnly.lpSecurityDescriptor) LocalFree(ownerOnly.lpSecurityDescriptor);
    if (h == INVALID_HANDLE_VALUE) return openError;
    DWORD written = 0;
    // The length is cast to 32 bits but compared in full, so 5 GiB of bytes end as a failure and
    // not as a shortened file.
    const BOOL ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(h);
    const std::string error = ok ? std::string() : Failure(path);
    // Has to come before the move or the delete, since a handle opened without sharing blocks
    // both.
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(temp.c_str());
        return error;
    }
    // Write-through makes the call return only once the move has reached the disk.
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string moveError = Failure(path);
        DeleteFileW(temp.c_str());
        return moveError;
    }
    return "OK";
}

std::string WriteFilesDurably(const std::vector<std::pair<std::string, std::string>>& files,
                              FileAccess access) {
    for (const auto& [path, bytes] : files) {
        const std::string written = WriteFileDurably(path, bytes, access);
        if (written != "OK") return written;
    }
    return "OK";
}

std::string AppendFileDurably(const std::string& path, std::string_view bytes) {
    // With append access alone, each write lands at the current end of the file, so no seek is
    // needed.
    HANDLE h =
        CreateFileW(Utf8ToWide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failure(path);
    DWORD written = 0;
    const BOOL ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(h);
    const std::string error = ok ? std::string("OK") : Failure(path);
    CloseHandle(h);
    return error;
}

}  // namespace tillora
