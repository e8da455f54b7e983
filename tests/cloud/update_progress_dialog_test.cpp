/*
 * Runs the update dialog in a real event loop and checks how the job's outcome reaches its labels,
 * its result text and its dialog code. The fixture prepares a program folder, a signing key and a
 * signed package; Deliver wraps package bytes as the download callback. The fields of the dialog
 * must be set before exec, which returns once the update is over. The last test goes the whole
 * way, from a scripted server answer through the update check to the replaced program.
 */
#include "cloud/update_progress_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cloud/package_signature.h"
#include "cloud/update_dialogs.h"
#include "tests/cloud/scripted_stream.h"
#include "tests/cloud/test_files.h"
#include "tests/cloud/zip_builder.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

class UpdateProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = GenerateUpdateSigningKey();
        dir_ = fs::temp_directory_path() /
               ("tillora_form_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "tillora") << "old program";
        settings_.appDir = dir_.string() + "/";
        settings_.programFile = (dir_ / "tillora").string();
        settings_.publicKey = key_.publicKeyBase64;
        package_ = test::BuildZip({{"DeRavudo/tillora", "new program"}});
        // Signing changes package_ in place, so tests that deliver it need no further step.
        ASSERT_EQ(SignPackage(package_, key_.privateKeyPem), "OK");
    }
    void TearDown() override { fs::remove_all(dir_); }

    DownloadProc Deliver(const std::string& bytes) {
        // Holds its own copy of the bytes, so a temporary package may be passed in.
        return [bytes](const std::string&, const std::string& file,
                       const TransferProgress& progress) -> std::int64_t {
            const auto n = static_cast<std::int64_t>(bytes.size());
            progress(n, -1);
            std::ofstream(file, std::ios::binary) << bytes;
            progress(n, n);
            return n;
        };
    }

    std::string Command() const {
        return "doDownZipFile\tNoZip\t" + settings_.appDir + "DeRavudo.dat";
    }

    UpdateSigningKey key_;
    fs::path dir_;
    UpdateJobSettings settings_;
    std::string package_;
};

TEST_F(UpdateProgressDialogTest, InstallsThePackageAndClosesWithOk) {
    UpdateProgressDialog form(settings_);
    // Size, frame and the first texts are checked before exec, as the job overwrites the texts
    // while it runs.
    EXPECT_EQ(form.size(), QSize(423, 153));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.LbInfo->text(), "正在下载,请稍候...");
    EXPECT_EQ(form.PView->text(), "0%");
    form.CmdLine = Command();
    form.AccountNo = 800001;
    form.BgColor = 0xFFFFE1;
    form.DownloadProcedure = Deliver(package_);
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.UpdResult, "OK");
    EXPECT_EQ(form.LbInfo->text(), "正在更新文件,请稍候...");
    EXPECT_EQ(test::ReadFileBytes(dir_ / "tillora"), "new program");
}

TEST_F(UpdateProgressDialogTest, FailureClosesWithCancelAndForeignCommandWithAnEmptyResult) {
    UpdateProgressDialog failing(settings_);
    failing.CmdLine = Command();
    // Built but not signed, so the job gets past the download and stops at the signature check.
    failing.DownloadProcedure = Deliver(test::BuildZip({{"DeRavudo/tillora", "unsigned"}}));
    EXPECT_EQ(failing.exec(), QDialog::Rejected);
    EXPECT_EQ(failing.UpdResult, kBadSignature);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "tillora"), "old program");

    UpdateProgressDialog foreign(settings_);
    foreign.CmdLine = "somethingElse";
    // A command the job does not know closes the dialog as accepted; only the empty result tells
    // it from an installed update.
    EXPECT_EQ(foreign.exec(), QDialog::Accepted);
    EXPECT_EQ(foreign.UpdResult, "");

    // An error thrown on the worker is the update's failure, not the process's end.
    UpdateProgressDialog throwing(settings_);
    throwing.CmdLine = Command();
    throwing.DownloadProcedure = [](const std::string&, const std::string&,
                                    const TransferProgress&) -> std::int64_t {
        throw std::runtime_error("broken");
    };
    EXPECT_EQ(throwing.exec(), QDialog::Rejected);
    EXPECT_EQ(throwing.UpdResult, UpdateErrorText("broken"));
}

TEST_F(UpdateProgressDialogTest, FileInUseWaitsForTheUsersOk) {
    std::ofstream(dir_ / "readme.txt") << "old";
    // The descriptor keeps its lock through exec, so the job meets a file in use. It is closed
    // only after the dialog has returned.
    const int fd = ::open((dir_ / "readme.txt").c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    std::string package = test::BuildZip({{"DeRavudo/readme.txt", "newer readme"}});
    ASSERT_EQ(SignPackage(package, key_.privateKeyPem), "OK");

    QString shown;
    QStringList buttons;
    QTimer answer;
    // exec blocks this function, so a timer in the same event loop has to play the user. The timer
    // is declared after the variables it fills and is destroyed before them.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Until the message box opens, the active modal widget is the progress dialog itself; the
        // cast then gives null and the next tick tries again.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            for (const QAbstractButton* button : box->buttons()) buttons << button->text();
            // Text and buttons are read before the click, because the click closes the box.
            box->buttons().first()->click();
        }
    });
    answer.start(20);
    UpdateProgressDialog form(settings_);
    form.CmdLine = Command();
    form.DownloadProcedure = Deliver(package);
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    ::close(fd);
    EXPECT_EQ(shown.toStdString(), "目标文件(" + (dir_ / "readme.txt").string() + ")正在使用...");
    EXPECT_EQ(buttons, QStringList{"确定"});  // as every other system box
    EXPECT_EQ(test::ReadFileBytes(dir_ / "readme.txt"), "newer readme");
}

TEST_F(UpdateProgressDialogTest, UpdateCheckOffTheUiThreadShowsTheDialogForADownload) {
    auto script = std::make_shared<test::Script>();
    // The order matters, as the check and the download take these answers one after the other: a
    // length and its text, then two numbers, then the package.
    script->reads = {test::Int32Bytes(3), test::TextBytes("OK\ttoken"), test::Int32Bytes(25),
                     test::Int32Bytes(26), test::TextBytes(package_)};
    CloudServiceConfig config = DefaultServiceConfig().cloud;
    // The package is signed with the test's key, so the default public key has to be replaced.
    config.updatePublicKey = key_.publicKeyBase64;
    ProgressDialogDownloader downloader(settings_);
    ProgramUpdateCheck check(config, {settings_.appDir, "tillora"}, "V1", downloader,
                             test::ScriptedConnector({script}));
    // The call returns only when the dialog has finished, so the new program can be checked
    // straight away.
    const UpdateCheckResult result = CheckProgramUpdateOffUiThread(check, 0xFFFFE1, "1");
    EXPECT_EQ(result.status, "OK");
    EXPECT_TRUE(result.downloaded);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "tillora"), "new program");
}

}  // namespace
}  // namespace tillora
