#pragma once

#include <memory>
#include <string>

namespace tillora {

// An exclusive lock on a file that every process of this machine honours
// (flock / LockFileEx). The lock ends when the object goes or the process
// dies, so a crash never leaves a stale lock behind.
class FileLock {
public:
    // Opens (creating when missing) and locks `path`, waiting for another
    // holder to let go. Null with `error` set when the file cannot be opened.
    static std::unique_ptr<FileLock> Acquire(const std::string& path, std::string& error);

    // Unlocks; with RemoveOnRelease the file is deleted first, while still held.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void RemoveOnRelease() { remove_ = true; }
    const std::string& Path() const { return path_; }

private:
    struct Handle;
    FileLock(std::string path, std::unique_ptr<Handle> handle);

    std::string path_;
    std::unique_ptr<Handle> handle_;
    bool remove_ = false;
};

// True when an existing file is locked by any process (this one included).
// A missing file is not locked; the file is never created.
bool IsFileLocked(const std::string& path);

}  // namespace tillora
