// The update check against the cloud stand-in of tillora-sandbox over real
// loopback TCP and HTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "cloud/http_download.h"
#include "cloud/program_update.h"
#include "cloud/update_job.h"
#include "sandbox_process.h"
#include "tests/cloud/test_files.h"
#include "tests/cloud/zip_builder.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

// Keeps the info lines and the alert for the tests to look at and drops the progress values, which
// depend on timing.
class QuietView : public UpdateJobView {
public:
    void SetInfo(const std::string& text) override { infos.push_back(text); }
    void SetInfoAlert() override { alert = true; }
    void SetProgressMax(std::int64_t) override {}
    void SetProgress(std::int64_t) override {}
    void SetPercentText(const std::string&) override {}
    void ShowFileInUse(const std::string&) override {}
    std::vector<std::string> infos;
    bool alert = false;
};

// Runs the real download and install job, recording each run's result.
class JobDownloader : public UpdateDownloader {
public:
    explicit JobDownloader(UpdateJobSettings settings) : settings_(std::move(settings)) {}
    std::string Run(const UpdateDownloadRequest& request) override {
        // Each run gets a new job but the same view, so the info lines of an HTTP attempt and of
        // the fallback after it collect in one list.
        results.push_back(UpdateJob(request, settings_, view).Run());
        return results.back();
    }
    std::vector<std::string> results;
    QuietView view;

private:
    UpdateJobSettings settings_;
};

// A package as the maker would build it; the sandbox signs it.
std::string WritePackage(const fs::path& dir, std::size_t padding = 0) {
    fs::create_directories(dir);
    const fs::path path = dir / "package.zip";
    std::mt19937 random(7);  // incompressible, so the archive keeps its size
    std::string filler(padding, '\0');
    // The fixed seed gives the same filler on every run, so the transfer times the tests count on
    // stay comparable.
    for (char& c : filler) c = static_cast<char>(random());
    // The stream is a temporary that is destroyed at the end of this statement, so the package is
    // flushed and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << test::BuildZip(
        {{"DeRavudo/tillora", "new program"}, {"DeRavudo/data/filler.bin", filler}});
    return path.string();
}

class CloudSandboxTest : public ::testing::Test {
protected:
    // Has to run before Config, Check and Program, which all take their paths from the sandbox. A
    // second call replaces the running sandbox with a new one. The "old program" file lets a test
    // see whether an update replaced it.
    void Start(const std::vector<std::string>& args) {
        sandbox_ = std::make_unique<test::SandboxProcess>(args);
        ASSERT_EQ(sandbox_->error(), "");
        std::ofstream(sandbox_->appDir() + "tillora") << "old program";
    }
    CloudServiceConfig Config() const {
        // Loads the configuration found in the sandbox's application directory, not the build
        // defaults, so the client's constants match this sandbox.
        const ServiceConfigLoad load = LoadServiceConfig(sandbox_->appDir());
        EXPECT_EQ(load.status, "OK");
        return load.config.cloud;
    }
    UpdateCheckResult Check(const CloudServiceConfig& config) {
        const UpdateTarget target{sandbox_->appDir(), sandbox_->appDir() + "tillora"};
        // The downloader is a member so that tests can read its results and view after the check.
        // It is made anew each time, so it covers the latest check only.
        downloader_ = std::make_unique<JobDownloader>(
            MakeUpdateJobSettings(config, target.appDir, target.programFile));
        ProgramUpdateCheck check(config, target, "V20191121", *downloader_);
        // The user number is left empty, so the query goes out under the default account number.
        return check.CheckProgramUpdate(kTooltipBackground, "");
    }
    std::string Program() const { return test::ReadFileBytes(sandbox_->appDir() + "tillora"); }

    fs::path scratch_ =
        fs::temp_directory_path() /
        ("tillora_cloudsb_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<test::SandboxProcess> sandbox_;
    std::unique_ptr<JobDownloader> downloader_;

    // Tests that never create this directory pass through here as well: remove_all on a missing
    // path is not an error.
    void TearDown() override { fs::remove_all(scratch_); }
};

TEST_F(CloudSandboxTest, NoUpdateIsAnsweredFiveAfterAVerifiedChallenge) {
    Start({});
    const UpdateCheckResult result = Check(Config());
    EXPECT_EQ(result.status, "OK");
    EXPECT_FALSE(result.downloaded);
    EXPECT_TRUE(downloader_->results.empty());
    // An "OK" status alone would not show that a challenge was sent and answered, so the sandbox's
    // log is checked too.
    EXPECT_NE(sandbox_->Log().find("challenge answered"), std::string::npos);
    EXPECT_NE(sandbox_->Log().find("no update (5)"), std::string::npos);
}

TEST_F(CloudSandboxTest, WrongConstantsAreRefused) {
    Start({});
    // Each case starts from a fresh configuration and spoils one constant, so the status shows
    // which step refused it. A wrong client id already fails at the opening with code 7.
    CloudServiceConfig wrongId = Config();
    wrongId.clientId += 1;
    EXPECT_EQ(Check(wrongId).status, "连接到服务器失败(连接服务器失败,非法客户端(7)！)");

    // The opening passes here, and the sandbox refuses the login line instead. Its reply shows up
    // inside the connection failure.
    CloudServiceConfig wrongLogin = Config();
    wrongLogin.loginKey = "xxxxxxxx";
    EXPECT_EQ(Check(wrongLogin).status, "连接到服务器失败(ErrRz\tERR\t登录验证失败)");

    // This status is not wrapped in the connection failure: the client counts as logged in once it
    // has sent its answer, so the refusal reaches it only with the reply to the update query.
    CloudServiceConfig wrongAnswer = Config();
    wrongAnswer.answerKey = "xxxxxxxx";
    EXPECT_EQ(Check(wrongAnswer).status, "客户端验证失败！");
    EXPECT_NE(sandbox_->Log().find("wrong challenge answer"), std::string::npos);
}

TEST_F(CloudSandboxTest, DownloadOverTheConnectionInstallsTheSignedPackage) {
    Start({"--cloud-offer", "socket", "--cloud-package", WritePackage(scratch_)});
    const UpdateCheckResult result = Check(Config());
    EXPECT_EQ(result.status, "OK");
    EXPECT_TRUE(result.downloaded);
    EXPECT_EQ(Program(), "new program");
    // The downloaded package must be gone once its contents are installed.
    EXPECT_FALSE(fs::exists(sandbox_->appDir() + "DeRavudo.dat"));
    EXPECT_NE(sandbox_->Log().find("(26)"), std::string::npos);
}

TEST_F(CloudSandboxTest, PackageSignedWithAnotherKeyIsRefused) {
    Start({"--cloud-offer", "socket", "--cloud-package", WritePackage(scratch_)});
    CloudServiceConfig config = Config();
    // The sandbox signs with its own key, so checking against the build's default key has to fail.
    // The program file must then be left as it was.
    config.updatePublicKey = DefaultServiceConfig().cloud.updatePublicKey;
    EXPECT_EQ(Check(config).status, kBadSignature);
    EXPECT_EQ(Program(), "old program");
}

TEST_F(CloudSandboxTest, HttpDownloadInstallsThePackage) {
    Start({"--cloud-offer", "http", "--cloud-package", WritePackage(scratch_)});
    const UpdateCheckResult result = Check(Config());
    EXPECT_EQ(result.status, "OK");
    EXPECT_TRUE(result.downloaded);
    // A single result shows that the package came by HTTP, without a second run over the
    // connection.
    EXPECT_EQ(downloader_->results, std::vector<std::string>{"OK"});
    EXPECT_EQ(Program(), "new program");
}

TEST_F(CloudSandboxTest, SlowHttpDownloadSwitchesToTheConnection) {
    // 400 KB at 40 KB/s; the line switch comes after 2 s below 1 MiB.
    Start({"--cloud-offer", "http", "--cloud-package", WritePackage(scratch_, 400 * 1024),
           "--cloud-http-rate", "40960"});
    // At 40960 bytes a second, two seconds bring about 80 KB, far below the 1 MiB threshold, while
    // the whole package would need about ten. The switch therefore falls in the middle of the
    // transfer.
    CloudServiceConfig config = Config();
    config.slowLineSeconds = 2;
    config.slowLineBytes = 1024 * 1024;
    const UpdateCheckResult result = Check(config);
    EXPECT_EQ(result.status, "OK");
    EXPECT_TRUE(result.downloaded);
    EXPECT_EQ(downloader_->results,
              (std::vector<std::string>{"您的网速不理想..切换到备用线路", "OK"}));
    EXPECT_TRUE(downloader_->view.alert);
    // Speed lines about once a second while the slow transfer ran.
    const auto speedLine = std::find_if(
        downloader_->view.infos.begin(), downloader_->view.infos.end(), [](const std::string& s) {
            // The figures vary from run to run, so only the fixed parts of the line are matched.
            // The size test keeps size() - 5 from wrapping around on short lines.
            return s.rfind("已下载:", 0) == 0 && s.find(" KB  下载速度:") != std::string::npos &&
                   s.size() > 5 && s.compare(s.size() - 5, 5, " kb/s") == 0;
        });
    EXPECT_NE(speedLine, downloader_->view.infos.end());
    EXPECT_NE(std::find(downloader_->view.infos.begin(), downloader_->view.infos.end(),
                        "下载速度不理想,尝试切换到备用线路..."),
              downloader_->view.infos.end());
    EXPECT_EQ(Program(), "new program");
    const std::string log = sandbox_->Log();
    // Compares where each code first appears in the log: the HTTP offer 34, then the connection
    // offer 25, then the download 26.
    EXPECT_LT(log.find("(34)"), log.find("(25)"));
    EXPECT_LT(log.find("(25)"), log.find("(26)"));
}

// Ignores the progress and gives OnWork the same answer each time, so a download's outcome depends
// on the server and the limits, not on these events.
class CountingEvents : public HttpDownloadEvents {
public:
    void OnBegin() override {}
    bool OnWork(std::int64_t, std::int64_t) override { return true; }
    void OnEnd() override {}
};

TEST_F(CloudSandboxTest, HttpDownloadFailsOnHttpErrorsAndForeignSchemes) {
    Start({});
    // The target's directory must exist, or the -1 could come from a file that cannot be created
    // instead of from the 404.
    fs::create_directories(scratch_);
    const std::string target = (scratch_ / "DeRavudo.dat").string();
    CountingEvents events;
    // Without a package the sandbox answers 404.
    const HttpDownloadLimits limits{kMaxPackageBytes, 10000};
    EXPECT_EQ(HttpDownload(target, sandbox_->Url("cloud-http") + "/DeRavudo.dat", events, limits),
              -1);
    EXPECT_EQ(HttpDownload(target, "file:///etc/hostname", events, limits), -1);
}

// A server that drips its package, however steadily, is cut off: below the
// minimum rate for the stall time, or past the overall limit.
TEST_F(CloudSandboxTest, HttpDownloadEndsAtTheMinimumRateAndTheOverallLimit) {
    // In the first case 200 bytes a second stay under the minimum of 1024 for the 1500 ms stall
    // time. In the second, 8192 bytes a second easily pass the minimum of 1, so the overall limit
    // of 2000 ms has to end the transfer.
    const struct {
        const char* name;
        const char* rate;  // bytes a second the sandbox sends
        HttpDownloadLimits limits;
    } cases[] = {
        {"below the minimum rate", "200", {kMaxPackageBytes, 1500, 0, 1024}},
        {"past the overall limit", "8192", {kMaxPackageBytes, 10000, 2000, 1}},
    };
    for (const auto& c : cases) {
        // Each round needs its own sandbox because the rate is set on its command line.
        Start({"--cloud-offer", "http", "--cloud-package", WritePackage(scratch_, 64 * 1024),
               "--cloud-http-rate", c.rate});
        const std::string target = (scratch_ / "DeRavudo.dat").string();
        CountingEvents events;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(
            HttpDownload(target, sandbox_->Url("cloud-http") + "/DeRavudo.dat", events, c.limits),
            -1)
            << c.name;
        // The 64 KB package would take about 8 seconds even at the faster rate, so a transfer that
        // ran to its end would miss this bound.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6)) << c.name;
    }
}

TEST_F(CloudSandboxTest, CliUpdateCheckPrintsStatusAndDownloaded) {
    Start({});
    // The tool runs as a separate process against the sandbox's directory. Its error output is
    // discarded, so the exact comparison below sees standard output only.
    const std::string command = std::string(TILLORA_BIN_DIR) + "/tillora-cli --app-dir " +
                                sandbox_->appDir() + " update-check --user-id 123456 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // pclose waits for the command and returns its exit status; zero means that it ran and
    // reported success.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "status=OK\ndownloaded=n\n");
    EXPECT_NE(sandbox_->Log().find("query 25 of 123456: no update (5)"), std::string::npos);
}

}  // namespace
}  // namespace tillora
