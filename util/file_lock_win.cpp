/*
 * Locks a file with LockFileEx on a handle that the FileLock keeps open until it is destroyed.
 * Acquire and TryAcquire both go through Lock and differ only in whether they wait for another
 * holder. The opens here share read, write and delete, so a held file shows up as a lock conflict
 * and not as a failed open. IsFileLocked makes the same attempt without waiting and closes its
 * handle again.
 */
#include <windows.h>

#include "encoding/wide_win.h"
#include "util/file_lock.h"

namespace tillora {

struct FileLock::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The zeroed OVERLAPPED starts the range at byte 0 and the two MAXDWORD halves give it the largest
// length. A range may reach past the end of the file, so an empty file can be locked too.
bool LockWhole(HANDLE file, DWORD flags) {
    OVERLAPPED at{};
    return LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

}  // namespace

FileLock::FileLock(std::string path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)) {}

std::unique_ptr<FileLock> FileLock::Acquire(const std::string& path, std::string& error) {
    return Lock(path, true, error);
}

std::unique_ptr<FileLock> FileLock::TryAcquire(const std::string& path, std::string& error) {
    return Lock(path, false, error);
}

std::unique_ptr<FileLock> FileLock::Lock(const std::string& path, bool wait, std::string& error) {
    HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "无法打开锁文件：" + path + "（错误 " + std::to_string(GetLastError()) + "）";
        return nullptr;
    }
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (!LockWhole(file, flags)) {
        // Kept before the text is built and the handle closed, since later calls may change the
        // last error.
        const DWORD code = GetLastError();
        error = code == ERROR_LOCK_VIOLATION
                    ? "文件已被锁定：" + path
                    : "无法锁定文件：" + path + "（错误 " + std::to_string(code) + "）";
        CloseHandle(file);
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->file = file;
    return std::unique_ptr<FileLock>(new FileLock(path, std::move(handle)));
}

FileLock::~FileLock() {
    if (remove_)
        DeleteFileW(
            Utf8ToWide(path_).c_str());  // shared for delete: goes once the last handle closes
    CloseHandle(handle_->file);          // closing drops the lock
}

bool IsFileLocked(const std::string& path) {
    HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool free = LockWhole(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY);
    // Any other failure of the attempt counts as not locked, as does a file that cannot be opened.
    const bool locked = !free && GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return locked;
}

}  // namespace tillora
