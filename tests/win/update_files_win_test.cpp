/*
 * Checks the file steps of an update against a program that is really running. RunningProgram
 * copies the test executable under another name and starts it idle, which gives Windows a reason
 * to hold the file. The tests then detect that use, rename and replace the file, and delete
 * read-only files.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "cloud/update_files.h"
#include "tests/win/win_temp_dir.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

// A copy of this test program, started with --idle, stands in for the
// running Tillora.exe that an update replaces.
class RunningProgram {
public:
    explicit RunningProgram(const fs::path& exe) {
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        fs::copy_file(self, exe);
        // CreateProcessW may write into the command line, so it needs a modifiable buffer and not
        // a literal. The quotes keep a path with spaces in one argument.
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" --idle";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &process_) != FALSE;
    }
    ~RunningProgram() { Stop(); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return started_; }
    void Stop() {
        // Makes a second call harmless, as the destructor calls Stop again after a test has done
        // so.
        if (!started_) return;
        TerminateProcess(process_.hProcess, 0);
        // TerminateProcess only starts the ending. Without the wait, the executable could still be
        // in use when the caller looks at it or removes it.
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        started_ = false;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// The install's steps for the program file: it is found in use, parked
// beside itself under a new name while it runs, and the new one takes its place.
TEST(WinUpdateFiles, ARunningProgramIsInUseAndCanBeParkedAndReplaced) {
    test::WinTempDir dir(L"update");
    const fs::path program = dir.Path() / L"Tillora.exe";
    const fs::path parked = dir.Path() / L"Tillora.exe.tmp";
    // Declared after dir and therefore destroyed first: the process must be gone before the folder
    // can be removed.
    RunningProgram running(program);
    ASSERT_TRUE(running.Started());
    // The temporary stream closes at the end of this statement, so the file is not in use when it
    // is checked below.
    std::ofstream(dir.Path() / L"readme.txt") << "text";

    EXPECT_TRUE(FileInUse(dir.Utf8(L"Tillora.exe")));
    EXPECT_FALSE(FileInUse(dir.Utf8(L"readme.txt")));
    EXPECT_FALSE(FileInUse(dir.Utf8(L"missing.exe")));

    std::error_code ec;
    // Windows lets the file of a running program be renamed but not overwritten or deleted, so the
    // rename is what frees the name.
    fs::rename(program, parked, ec);
    ASSERT_FALSE(ec) << ec.message();
    fs::copy_file(dir.Path() / L"readme.txt", program, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(test::ReadWholeFile(program), "text");

    running.Stop();
    // The process held the file under its new name too; once it has ended, the parked copy can be
    // deleted.
    EXPECT_FALSE(FileInUse(dir.Utf8(L"Tillora.exe.tmp")));
    EXPECT_TRUE(fs::remove(parked, ec)) << ec.message();
}

TEST(WinUpdateFiles, DeleteFilesClearsReadOnlyAttributes) {
    test::WinTempDir dir(L"delete");
    fs::create_directories(dir.Path() / L"sub");
    for (const wchar_t* name : {L"a.dll", L"sub\\b.exe"}) {
        std::ofstream(dir.Path() / name) << "x";
        // Windows refuses to delete a file with this attribute, so DeleteFiles has to clear it
        // first.
        ASSERT_TRUE(SetFileAttributesW((dir.Path() / name).c_str(), FILE_ATTRIBUTE_READONLY));
    }
    DeleteFiles(dir.Path().string(), "*.*", true);
    // An empty folder means that "sub" itself is gone as well, not just the file in it.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace tillora
