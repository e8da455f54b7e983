/*
 * Exercises a lock file within one process and across a fork, and then the durable append. Every
 * test works in its own TempAppDir. A lock lasts as long as its FileLock object and the process
 * holding it, so leaving a scope and killing the holder are both checked as ways to free it.
 */
#include "util/file_lock.h"
#include "util/file_write.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "temp_app_dir.h"

namespace tillora {
namespace {

TEST(FileLock, HeldLockIsSeenAndReleasedWithItsFile) {
    TempAppDir dir;
    const std::string path = dir.File("a.lock");
    EXPECT_FALSE(IsFileLocked(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << "asking never creates the file";
    std::string error;
    {
        std::unique_ptr<FileLock> lock = FileLock::Acquire(path, error);
        ASSERT_TRUE(lock) << error;
        lock->RemoveOnRelease();
        EXPECT_TRUE(IsFileLocked(path));
    }
    EXPECT_FALSE(IsFileLocked(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileLock, AKilledHolderLeavesNoLock) {
    TempAppDir dir;
    const std::string path = dir.File("b.lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto lock = FileLock::Acquire(path, error);
        const char byte = lock ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // The child must not leave this branch: pausing keeps the lock held, and _exit would skip
        // the destructors, so the parent's folder is not removed from here.
        pause();
        _exit(0);
    }
    char byte = 0;
    // The read blocks until the child has tried to take the lock, so the check below cannot run
    // too early.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_TRUE(IsFileLocked(path));
    kill(child, SIGKILL);
    // Once the child is reaped, the kernel has closed its descriptors; kill alone returns before
    // that.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsFileLocked(path));
    std::string error;
    EXPECT_TRUE(FileLock::Acquire(path, error)) << error;
    close(ready[0]);
    close(ready[1]);
}

TEST(AppendFileDurably, AppendsAndReportsAFolderItCannotWriteTo) {
    TempAppDir dir;
    const std::string path = dir.File("j.txt");
    ASSERT_EQ(AppendFileDurably(path, "a\r\n"), "OK");
    ASSERT_EQ(AppendFileDurably(path, "b\r\n"), "OK");
    EXPECT_EQ(ReadTestFile(path), "a\r\nb\r\n");
    const std::string status = AppendFileDurably(dir.File("missing/j.txt"), "x");
    EXPECT_NE(status.find("missing"), std::string::npos) << status;
}

}  // namespace
}  // namespace tillora
