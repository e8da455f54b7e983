/*
 * Runs CloudConnection and ProgramUpdateCheck against scripted servers, without a network. A test
 * queues the server's bytes in a Script, lets the client work through ScriptedConnector, then
 * parses script->sent with SentReader in the order the client wrote it. The reads must be queued
 * in the order the client consumes them, because a used-up script closes its stream.
 * FakeDownloader takes the place of the download job but still calls the request's procedure, so
 * downloads over the connection go through the real protocol code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cloud/challenge_answer.h"
#include "cloud/program_update.h"
#include "cloud/update_job.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "tests/cloud/scripted_stream.h"
#include "tests/cloud/test_files.h"
#include "util/system_info.h"

namespace tillora {
namespace {

using test::Int32Bytes;
using test::Script;
using test::SentReader;
using test::TextBytes;

// Records the requests; downloads over the connection through the request's
// procedure, and answers HTTP downloads with a fixed status.
class FakeDownloader : public UpdateDownloader {
public:
    // An HTTP request carries "http" as a field between tabs and gets the fixed status. Otherwise
    // the target is whatever follows the last tab: "doDownZipFile\tNoZip\t/x/DeRavudo.dat" gives
    // "/x/DeRavudo.dat". A result above zero from the procedure counts as success.
    std::string Run(const UpdateDownloadRequest& request) override {
        requests.push_back(request.cmdLine);
        if (request.cmdLine.find("\thttp\t") != std::string::npos) return httpStatus;
        const std::string target = request.cmdLine.substr(request.cmdLine.rfind('\t') + 1);
        return request.downloadProc("NoZip", target, {}) > 0 ? "OK" : "下载升级文件失败！";
    }
    std::vector<std::string> requests;
    std::string httpStatus = "下载升级文件失败！";
};

class CloudClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = DefaultServiceConfig().cloud;
        // The test's name is part of the path, so tests running at the same time do not share
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("tillora_yun_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        // The first path ends in a slash because file names are appended to it by plain
        // concatenation.
        target_ = {dir_.string() + "/", (dir_ / "tillora").string()};
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The server's side of an accepted opening and login.
    static std::deque<std::string> LoggedIn(const std::string& reply = "OK\ttok") {
        // The code 3 accepts the opening; the login reply follows as a text with a length prefix.
        // Its tab-separated fields are the status, the token and, in some tests, a challenge.
        return {Int32Bytes(3), TextBytes(reply)};
    }

    CloudServiceConfig config_;
    std::filesystem::path dir_;
    UpdateTarget target_;
    FakeDownloader downloader_;
};

TEST_F(CloudClientTest, OpeningRefusedReportsTheCodeAndSendsNothingMore) {
    auto script = std::make_shared<Script>();
    script->reads = {Int32Bytes(7)};
    CloudConnection client(config_, target_, downloader_, test::ScriptedConnector({script}));
    EXPECT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "连接服务器失败,非法客户端(7)！");
    EXPECT_TRUE(client.Failed());
    SentReader sent(script->sent);
    // The opening consists of the integer 2 and the client id. Nothing may follow them, which
    // shows that a refused client does not go on to send its login line.
    EXPECT_EQ(sent.Int32(), 2);
    EXPECT_EQ(static_cast<std::uint32_t>(sent.Int32()), config_.clientId);
    EXPECT_TRUE(sent.AtEnd());
}

TEST_F(CloudClientTest, LoginLineIsEncryptedUnderTheLoginKey) {
    auto script = std::make_shared<Script>();
    script->reads = LoggedIn("ERR bad client");
    CloudConnection client(config_, target_, downloader_, test::ScriptedConnector({script}));
    EXPECT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "ErrRz\tERR bad client");
    EXPECT_FALSE(client.LoggedIn());
    SentReader sent(script->sent);
    // Skips the two integers of the opening; the login is the code 4 followed by a text.
    sent.Int32();
    sent.Int32();
    EXPECT_EQ(sent.Int32(), 4);
    const std::string text = sent.Text();
    ASSERT_EQ(text.substr(0, 4), "DES\t");
    // Three tabs in a row leave two empty fields between the computer name and the marker.
    EXPECT_EQ(DesDecryptStr(text.substr(4), config_.loginKey),
              GetComputerNameStr() + "\t\t\t" + config_.loginMarker);
}

TEST_F(CloudClientTest, LoginRepliesWithoutChallengeSendNoAnswer) {
    // The edge cases of the reply: no token at all, an empty third field that counts as no
    // challenge, and a first field that merely starts with "OK".
    const struct {
        std::string reply;
        std::string token;
    } cases[] = {{"OK", ""}, {"OK\tT1\t", "T1"}, {"OKAY\tT2", "T2"}};
    for (const auto& c : cases) {
        auto script = std::make_shared<Script>();
        script->reads = LoggedIn(c.reply);
        CloudConnection client(config_, target_, downloader_, test::ScriptedConnector({script}));
        EXPECT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "OK") << c.reply;
        EXPECT_TRUE(client.LoggedIn());
        EXPECT_EQ(client.Token(), c.token);
        SentReader sent(script->sent);
        // Skips the opening, the login code and the login text, after which an unchallenged client
        // has sent nothing.
        sent.Int32();
        sent.Int32();
        sent.Int32();
        sent.Text();
        EXPECT_TRUE(sent.AtEnd()) << c.reply;
    }
}

TEST_F(CloudClientTest, ChallengeIsAnsweredAsABareText) {
    auto script = std::make_shared<Script>();
    script->reads = LoggedIn("OK\ttok\tAb3dEf7hJk9mNp2");
    // The filler is fixed because the expected answer is computed a second time below and has to
    // come out identical.
    const FillerDigits zeros = [] { return 0; };
    CloudConnection client(config_, target_, downloader_, test::ScriptedConnector({script}), zeros);
    ASSERT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "OK");
    SentReader sent(script->sent);
    sent.Int32();
    sent.Int32();
    sent.Int32();
    sent.Text();
    // No command code stands before the answer: it follows the login text directly. Reading an
    // integer here first would throw the parsing out of step.
    EXPECT_EQ(sent.Text(), ChallengeAnswer("Ab3dEf7hJk9mNp2", config_, zeros));
    EXPECT_TRUE(sent.AtEnd());
}

TEST_F(CloudClientTest, OversizedTextPrefixIsRefusedWithoutReadingIt) {
    auto script = std::make_shared<Script>();
    // The prefix is one byte over the limit. The refusal has to come from this number alone, since
    // the text behind it is far shorter than announced.
    script->reads = {Int32Bytes(3), Int32Bytes(kMaxTextBytes + 1), "OK"};
    CloudConnection client(config_, target_, downloader_, test::ScriptedConnector({script}));
    EXPECT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "服务器数据长度超出限制！");
    EXPECT_FALSE(client.Connected());
}

TEST_F(CloudClientTest, UpdateAnsweredFiveIsOkWithoutDownload) {
    auto script = std::make_shared<Script>();
    script->reads = LoggedIn();
    // The code 5 answers the update query with "no update", so the downloader must stay idle.
    script->reads.push_back(Int32Bytes(5));
    ProgramUpdateCheck check(config_, target_, "V1", downloader_,
                             test::ScriptedConnector({script}));
    const UpdateCheckResult result = check.CheckProgramUpdate(0xFFFFE1, "abc");
    EXPECT_EQ(result.status, "OK");
    EXPECT_FALSE(result.downloaded);
    EXPECT_TRUE(downloader_.requests.empty());

    SentReader sent(script->sent);
    sent.Int32();
    sent.Int32();
    sent.Int32();
    sent.Text();
    EXPECT_EQ(sent.Int32(), 25);
    // Not an integer user number: the default account number goes out.
    EXPECT_EQ(sent.Text(), config_.defaultAccountNo + "\tQvReVav\tV1\thttp");
    EXPECT_TRUE(sent.AtEnd());
}

TEST_F(CloudClientTest, FailedHttpDownloadIsRetriedOverTheConnection) {
    const std::string body = "PK-package-bytes";
    auto script = std::make_shared<Script>();
    script->reads = LoggedIn();
    // The server's side in order: 34 with a URL answers the first query, 25 answers the repeated
    // query, and 26 with the size and the raw bytes answers the download command.
    for (const std::string& s :
         {Int32Bytes(34), TextBytes("http://127.0.0.1:1/DeRavudo.dat"), Int32Bytes(25),
          Int32Bytes(26), Int32Bytes(static_cast<std::int32_t>(body.size())), body}) {
        script->reads.push_back(s);
    }
    // A leftover of the last update is removed before the query.
    std::ofstream(dir_ / "tillora.tmp") << "old";
    ProgramUpdateCheck check(config_, target_, "V1", downloader_,
                             test::ScriptedConnector({script}));
    const UpdateCheckResult result = check.CheckProgramUpdate(0, "123456");
    EXPECT_EQ(result.status, "OK");
    EXPECT_TRUE(result.downloaded);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tillora.tmp"));

    const std::string package = target_.appDir + "DeRavudo.dat";
    ASSERT_EQ(downloader_.requests.size(), 2u);
    // The HTTP request names the target before the URL. The NoZip request has no URL, so there the
    // target is the last field.
    EXPECT_EQ(downloader_.requests[0],
              "doDownZipFile\thttp\t" + package + "\thttp://127.0.0.1:1/DeRavudo.dat");
    EXPECT_EQ(downloader_.requests[1], "doDownZipFile\tNoZip\t" + package);
    EXPECT_EQ(test::ReadFileBytes(package), body);

    SentReader sent(script->sent);
    for (int i = 0; i < 3; ++i) sent.Int32();
    sent.Text();
    EXPECT_EQ(sent.Int32(), 25);
    EXPECT_EQ(sent.Text(), "123456\tQvReVav\tV1\thttp");
    // The repeated query leaves out the trailing "http" field, and the server then offers the
    // package over the connection. The download command 26 sends the same text as this query.
    EXPECT_EQ(sent.Int32(), 25);
    EXPECT_EQ(sent.Text(), "123456\tQvReVav\tV1");
    EXPECT_EQ(sent.Int32(), 26);
    EXPECT_EQ(sent.Text(), "123456\tQvReVav\tV1");
    EXPECT_TRUE(sent.AtEnd());
}

// These statuses concern the package or its installation, not the transfer. They set installFailed
// and end the check, whereas a plain download failure leads to a second query over the connection.
TEST_F(CloudClientTest, PackageRefusedAfterHttpIsNotFetchedAgainOverTheConnection) {
    for (const std::string& refusal :
         {std::string(kBadSignature), std::string(kUnzipFailed), std::string(kPackageEmpty),
          ProgramNotReplacedText("/opt/tillora/tillora")}) {
        auto script = std::make_shared<Script>();
        script->reads = LoggedIn();
        script->reads.push_back(Int32Bytes(34));
        script->reads.push_back(TextBytes("http://127.0.0.1:1/DeRavudo.dat"));
        // The downloader is shared by all rounds, so its record must be cleared for the count of
        // one to hold.
        downloader_.requests.clear();
        downloader_.httpStatus = refusal;
        ProgramUpdateCheck check(config_, target_, "V1", downloader_,
                                 test::ScriptedConnector({script}));
        const UpdateCheckResult result = check.CheckProgramUpdate(0, "1");
        EXPECT_EQ(result.status, refusal);
        EXPECT_FALSE(result.downloaded);
        EXPECT_TRUE(result.installFailed) << refusal;
        EXPECT_EQ(downloader_.requests.size(), 1u) << refusal;
        SentReader sent(script->sent);
        for (int i = 0; i < 3; ++i) sent.Int32();
        sent.Text();
        EXPECT_EQ(sent.Int32(), 25);
        sent.Text();
        EXPECT_TRUE(sent.AtEnd()) << refusal;  // no second query
    }
}

TEST_F(CloudClientTest, ServerErrorTextAfterAnUnknownCodeIsTheStatus) {
    auto script = std::make_shared<Script>();
    script->reads = LoggedIn();
    script->reads.push_back(Int32Bytes(9));
    // Error texts travel in GBK, while the status is compared as UTF-8, so the client has to
    // convert them.
    script->reads.push_back(TextBytes(Utf8ToGbk("账号错")));
    ProgramUpdateCheck check(config_, target_, "V1", downloader_,
                             test::ScriptedConnector({script}));
    EXPECT_EQ(check.CheckProgramUpdate(0, "1").status, "账号错");
}

TEST_F(CloudClientTest, CommandThatCannotBeSentReconnectsOnce) {
    auto first = std::make_shared<Script>();
    first->reads = LoggedIn();
    // The second script needs a complete opening and login before the 5, because a reconnect
    // repeats both before the command is sent again.
    auto second = std::make_shared<Script>();
    second->reads = LoggedIn();
    second->reads.push_back(Int32Bytes(5));
    auto connects = std::make_shared<int>(0);
    CloudConnection client(config_, target_, downloader_,
                           test::ScriptedConnector({first, second}, connects));
    ASSERT_EQ(client.ConnectAndLogin("127.0.0.1", 8033), "OK");
    client.Close();  // the server dropped the connection
    EXPECT_EQ(client.CheckUpdate(true, 1, 0, "V1", kProductCode).status, "OK");
    // One connect for the login and one for the command that found the stream closed.
    EXPECT_EQ(*connects, 2);

    // Without a server to reconnect to, the status is the connect failure.
    client.Close();
    // Both scripts are used up by now, so the connector returns no stream.
    EXPECT_EQ(client.SendCommand(25), "连接到服务器失败,请检查网络连接！");
}

// The inner status appears in brackets inside the outer one, so the cause stays visible to the
// caller.
TEST_F(CloudClientTest, UnreachableServerFailsTheCheckWithTheInnerStatus) {
    ProgramUpdateCheck check(config_, target_, "V1", downloader_, test::ScriptedConnector({}));
    EXPECT_EQ(check.CheckProgramUpdate(0, "1").status,
              "连接到服务器失败(连接到服务器失败,请检查网络连接！)");
}

}  // namespace
}  // namespace tillora
