/*
 * Runs whole update jobs on a temporary program folder and compares the result text, the files and
 * the messages sent to the view. Signed builds a package and signs it with a key made for the
 * test, whose public half is in the settings; RunJob hands that package to the job through a
 * download callback, so no network is involved. A snapshot taken before a refused or failed update
 * must equal the one after it, which also catches leftover packages and staging folders.
 */
#include "cloud/update_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "cloud/package_signature.h"
#include "tests/cloud/test_files.h"
#include "tests/cloud/zip_builder.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

using test::BuildZip;
using test::ZipEntry;

// Keeps the texts in the order the job sends them, so tests can check the last message, the run of
// percentages and how often a file was reported in use. The numeric progress calls are dropped.
class RecordingView : public UpdateJobView {
public:
    void SetInfo(const std::string& text) override { infos.push_back(text); }
    void SetInfoAlert() override { alert = true; }
    void SetProgressMax(std::int64_t) override {}
    void SetProgress(std::int64_t) override {}
    void SetPercentText(const std::string& text) override { percents.push_back(text); }
    void ShowFileInUse(const std::string& message) override { inUse.push_back(message); }

    std::vector<std::string> infos;
    std::vector<std::string> percents;
    std::vector<std::string> inUse;
    bool alert = false;
};

using test::Snapshot;
std::string ReadFile(const fs::path& p) {
    return test::ReadFileBytes(p);
}

class UpdateJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new key pair per test: only packages signed through Signed match the public key in the
        // settings.
        key_ = GenerateUpdateSigningKey();
        dir_ = fs::temp_directory_path() /
               ("tillora_job_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "tillora") << "old program";
        std::ofstream(dir_ / "readme.txt") << "old readme";
        // Paths are built by plain concatenation with appDir, so it must end in a slash.
        settings_.appDir = dir_.string() + "/";
        settings_.programFile = (dir_ / "tillora").string();
        settings_.publicKey = key_.publicKeyBase64;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Signed(const std::vector<ZipEntry>& entries) {
        // SignPackage changes the string in place, so the signed package is the same variable.
        std::string zip = BuildZip(entries);
        EXPECT_EQ(SignPackage(zip, key_.privateKeyPem), "OK");
        return zip;
    }

    // Runs the job with a connection download that delivers `package`.
    std::string RunJob(const std::string& package, long accountNo = 800001) {
        UpdateDownloadRequest request;
        const std::string target = settings_.appDir + "DeRavudo.dat";
        // The command is three fields separated by tabs: the command word, a mode and the target
        // path.
        request.cmdLine = "doDownZipFile\tNoZip\t" + target;
        request.accountNo = accountNo;
        // The package is captured by value, so the callback does not depend on the argument's
        // lifetime.
        request.downloadProc = [package](const std::string&, const std::string& file,
                                         const TransferProgress& progress) -> std::int64_t {
            std::ofstream(file, std::ios::binary) << package;
            // Same order as a real transfer: first the total with -1 for nothing received yet,
            // then the total as done.
            progress(static_cast<std::int64_t>(package.size()), -1);
            progress(static_cast<std::int64_t>(package.size()),
                     static_cast<std::int64_t>(package.size()));
            return static_cast<std::int64_t>(package.size());
        };
        UpdateJob job(request, settings_, view_);
        return job.Run();
    }

    UpdateSigningKey key_;
    fs::path dir_;
    UpdateJobSettings settings_;
    RecordingView view_;
};

TEST_F(UpdateJobTest, PackageWithTheRunningProgramGoesThroughTheRename) {
    const std::string result = RunJob(Signed({{"DeRavudo/tillora", "new program"},
                                              {"DeRavudo/readme.txt", "new readme"},
                                              {"DeRavudo/lib/libx.so", "lib"}}));
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(ReadFile(dir_ / "tillora"), "new program");
    EXPECT_EQ(ReadFile(dir_ / "readme.txt"), "new readme");
    EXPECT_EQ(ReadFile(dir_ / "lib" / "libx.so"), "lib");
    // The staged copy, the parked old program, the package and the staging
    // folder are gone.
    EXPECT_EQ(Snapshot(dir_).size(), 4u);
    EXPECT_FALSE(fs::exists(dir_ / "tillora_up"));
    EXPECT_FALSE(fs::exists(dir_ / "tillora.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "DeRavudo"));
    EXPECT_FALSE(fs::exists(dir_ / "DeRavudo.dat"));
    EXPECT_EQ(view_.infos.back(), "正在更新文件,请稍候...");
}

TEST_F(UpdateJobTest, ProgressRunsFromZeroToAHundredInEveryPhase) {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 8; ++i) entries.push_back({"DeRavudo/f" + std::to_string(i), "x"});
    EXPECT_EQ(RunJob(Signed(entries)), "OK");
    // The transfer reports -1 before its first byte: that is 0 %, not below.
    ASSERT_GE(view_.percents.size(), 2u);
    EXPECT_EQ(view_.percents[0], "0.00%");
    EXPECT_EQ(view_.percents[1], "100.00%");
    for (const std::string& percent : view_.percents) EXPECT_NE(percent[0], '-') << percent;
    // Copying counts each file once it is done, halves rounded to even.
    const std::vector<std::string> copying(view_.percents.end() - 9, view_.percents.end());
    EXPECT_EQ(copying, (std::vector<std::string>{"0.0%", "12.0%", "25.0%", "38.0%", "50.0%",
                                                 "62.0%", "75.0%", "88.0%", "100.0%"}));
}

TEST_F(UpdateJobTest, FlatPackageOfOneFileBecomesTheProgram) {
    // One file, no DeRavudo folder and account number -1: the entry's own name does not matter,
    // its content ends up in the program file.
    EXPECT_EQ(RunJob(Signed({{"whatever.bin", "new program"}}), -1), "OK");
    EXPECT_EQ(ReadFile(dir_ / "tillora"), "new program");
    EXPECT_FALSE(fs::exists(dir_ / "whatever.bin"));
}

TEST_F(UpdateJobTest, PackageWithoutTheTopFolderIsEmptyAndChangesNothing) {
    const auto before = Snapshot(dir_);
    // With the usual account number, entries beside the DeRavudo folder do not count, so a package
    // holding nothing else has no files to install.
    EXPECT_EQ(RunJob(Signed({{"readme.txt", "new readme"}, {"tillora", "new program"}})),
              "更新包文件为空！");
    EXPECT_EQ(Snapshot(dir_), before);
}

TEST_F(UpdateJobTest, OnlyTheProgramsFilesAreInstalled) {
    std::ofstream(dir_ / "tillora.dat") << "settings";
    fs::create_directories(dir_ / "OnlinePay");
    // Entries outside DeRavudo are ignored, and inside it the shop's own records are skipped:
    // settings, services, markers and logs. TILLORA.DAT in capitals must be caught as well, or a
    // second settings file would appear where names are case-sensitive.
    EXPECT_EQ(RunJob(Signed({{"tillora.dat", "outside the update folder"},
                             {"services.ini", "outside the update folder"},
                             {"DeRavudo/tillora", "new program"},
                             {"DeRavudo/sound/yuan.wav", "wav"},
                             {"DeRavudo/TILLORA.DAT", "the shop's settings"},
                             {"DeRavudo/services.ini", "the shop's services"},
                             {"DeRavudo/Debug.test", ""},
                             {"DeRavudo/OnlinePay/ReVav-1.txt", "a marker"},
                             {"DeRavudo/log/20260101.txt", "a log"}})),
              "OK");
    EXPECT_EQ(ReadFile(dir_ / "tillora"), "new program");
    EXPECT_EQ(ReadFile(dir_ / "sound" / "yuan.wav"), "wav");
    EXPECT_EQ(ReadFile(dir_ / "tillora.dat"), "settings");
    for (const char* record : {"TILLORA.DAT", "services.ini", "Debug.test", "log"}) {
        EXPECT_FALSE(fs::exists(dir_ / record)) << record;
    }
    // The folder was there before the update, so it stays, but the marker must not be put into it.
    EXPECT_TRUE(fs::is_empty(dir_ / "OnlinePay"));
}

TEST_F(UpdateJobTest, TheRunningProgramIsReplacedWhereverItIs) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "tillora") << "running program";
    // The program runs from a subfolder while appDir holds another file of the same name, so the
    // two targets can be told apart.
    settings_.programFile = (bin / "tillora").string();
    EXPECT_EQ(RunJob(Signed(
                  {{"DeRavudo/tillora", "new program"}, {"DeRavudo/readme.txt", "new readme"}})),
              "OK");
    EXPECT_EQ(ReadFile(bin / "tillora"), "new program");
    EXPECT_EQ(ReadFile(dir_ / "tillora"), "old program");  // not the program that runs
    EXPECT_EQ(ReadFile(dir_ / "readme.txt"), "new readme");
    EXPECT_FALSE(fs::exists(bin / "tillora_up"));
    EXPECT_FALSE(fs::exists(bin / "tillora.tmp"));
}

TEST_F(UpdateJobTest, ProgramThatCannotBeReplacedFailsTheUpdate) {
    // Nothing to park under ".tmp": the program file cannot be replaced.
    settings_.programFile = (dir_ / "bin" / "tillora").string();
    EXPECT_EQ(RunJob(Signed({{"DeRavudo/tillora", "new program"}})),
              ProgramNotReplacedText(settings_.programFile));
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "tillora"));
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "tillora_up"));
    EXPECT_FALSE(fs::exists(dir_ / "DeRavudo.dat"));
    EXPECT_FALSE(fs::exists(dir_ / "DeRavudo"));
}

TEST_F(UpdateJobTest, PackagesWithUnsafeEntriesAreRefusedAndChangeNothing) {
    const auto before = Snapshot(dir_);
    // Climbing with .. in both slash styles, absolute paths, a drive letter and a symbolic link.
    // Two of the packages begin with a harmless entry, so the refusal has to cover the whole
    // package and not just the bad entry.
    const std::vector<ZipEntry> unsafe[] = {
        {{"DeRavudo/readme.txt", "x"}, {"../escaped.txt", "x"}},
        {{"DeRavudo/../../escaped.txt", "x"}},
        {{"DeRavudo\\..\\..\\escaped.txt", "x"}},
        {{"/tmp/escaped.txt", "x"}},
        {{"\\escaped.txt", "x"}},
        {{"C:/escaped.txt", "x"}},
        {{"DeRavudo/readme.txt", "x"}, {"DeRavudo/link", "/etc", true}},
    };
    for (const auto& entries : unsafe) {
        EXPECT_EQ(RunJob(Signed(entries)), "解压更新文件失败！") << entries.back().name;
        // Takes away the package if it is still there, so that the comparison is about everything
        // else in the folder.
        fs::remove(dir_ / "DeRavudo.dat");
        EXPECT_EQ(Snapshot(dir_), before) << entries.back().name;
    }
    // The paths that climb out would have landed here, beside the test folder, where a snapshot of
    // dir_ does not look.
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escaped.txt"));
}

TEST_F(UpdateJobTest, UnsignedAndBadlySignedPackagesAreRefusedAndChangeNothing) {
    const std::vector<ZipEntry> entries = {{"DeRavudo/tillora", "evil program"}};
    std::string tampered = Signed(entries);
    // Only one byte changes after signing, so the signature is well formed but no longer fits the
    // content.
    tampered[tampered.find("evil")] = 'E';  // stored data: the bytes are in the clear
    std::string otherKey = BuildZip(entries);
    // Correctly signed, but with a key other than the one in the settings.
    ASSERT_EQ(SignPackage(otherKey, GenerateUpdateSigningKey().privateKeyPem), "OK");

    const auto before = Snapshot(dir_);
    for (const std::string& package : {BuildZip(entries), tampered, otherKey}) {
        EXPECT_EQ(RunJob(package), kBadSignature);
        EXPECT_EQ(Snapshot(dir_), before);
    }
}

TEST_F(UpdateJobTest, FailedOrForeignCommandsInstallNothing) {
    settings_.publicKey = key_.publicKeyBase64;
    UpdateDownloadRequest request;
    // The request has no download callback, so the job must turn the command down before it would
    // need one. The result is empty and not an error text.
    request.cmdLine = "doSomethingElse\tNoZip\tx";
    EXPECT_EQ(UpdateJob(request, settings_, view_).Run(), "");
    EXPECT_TRUE(view_.infos.empty());
}

TEST_F(UpdateJobTest, FailedOrThrowingDownloadsLeaveNothingBehind) {
    const auto before = Snapshot(dir_);
    struct Case {
        std::function<std::int64_t()> download;
        std::string result;
    };
    // The three ways to fail: a negative count, a standard exception whose text is passed on, and
    // a thrown int, which has no text and is shown as "?".
    const Case cases[] = {
        {[]() -> std::int64_t { return -1; }, kDownloadFailed},
        {[]() -> std::int64_t { throw std::runtime_error("disk gone"); },
         UpdateErrorText("disk gone")},
        {[]() -> std::int64_t { throw 7; }, UpdateErrorText("?")},
    };
    for (const Case& c : cases) {
        UpdateDownloadRequest request;
        // The command word in capitals shows that its case does not matter.
        request.cmdLine = "DODOWNZIPFILE\tNoZip\t" + settings_.appDir + "DeRavudo.dat";
        request.downloadProc = [&c](const std::string&, const std::string& file,
                                    const TransferProgress&) {
            // A part of the file is on disk before the failure, so the job has something to clean
            // up.
            std::ofstream(file, std::ios::binary) << "half a package";
            return c.download();
        };
        EXPECT_EQ(UpdateJob(request, settings_, view_).Run(), c.result);
        EXPECT_EQ(Snapshot(dir_), before) << c.result;
    }
}

// Holds an exclusive lock on a file, as another program using it would.
class LockedFile {
public:
    // The lock belongs to this open of the file, so a second open of the same file in this process
    // conflicts with it. It lasts until the descriptor is closed.
    explicit LockedFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        ::flock(fd_, LOCK_EX);
    }
    ~LockedFile() { ::close(fd_); }
    // A copy would close the same descriptor twice and drop the lock too early.
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int fd_;
};

TEST_F(UpdateJobTest, FileInUseIsReportedOnceUnlessItIsTheSameFile) {
    std::ofstream(dir_ / "same.dll") << "same";  // same size, written just now
    const LockedFile readme(dir_ / "readme.txt");
    const LockedFile same(dir_ / "same.dll");
    // Both targets are locked, but same.dll has the size of its packaged version and gives no
    // message although the bytes differ. The lock on readme.txt is reported, yet the update still
    // ends with OK.
    EXPECT_EQ(
        RunJob(Signed({{"DeRavudo/readme.txt", "newer readme"}, {"DeRavudo/same.dll", "SAME"}})),
        "OK");
    ASSERT_EQ(view_.inUse.size(), 1u);
    EXPECT_EQ(view_.inUse[0], "目标文件(" + (dir_ / "readme.txt").string() + ")正在使用...");
}

TEST(UpdateJobNames, NewProgramNameKeepsTheExtension) {
    // The suffix goes before the extension; a name without one simply gets it at the end.
    EXPECT_EQ(UpdateJob::NewProgramName("Tillora.exe"), "Tillora_up.exe");
    EXPECT_EQ(UpdateJob::NewProgramName("tillora"), "tillora_up");
}

}  // namespace
}  // namespace tillora
