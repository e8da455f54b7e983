/*
 * Drives SocketClient over a scripted connection, where a queue of strings is what the peer sends
 * and an empty string is a read that yields nothing. Receive opens a client on one script,
 * downloads into target_ and hands over the progress recorder. The tests then compare the returned
 * byte count, the recorded calls, the folder and the reads still left in the script. Each test has
 * its own folder, so an empty directory shows that a failed transfer left nothing.
 */
#include "cloud/socket_client.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <vector>

#include "tests/cloud/scripted_stream.h"

namespace tillora {
namespace {

using test::Int32Bytes;
using test::Script;

struct Progress {
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    // The callback keeps a pointer to this object, so the recorder must outlive the transfer and
    // stay where it is.
    TransferProgress Fn() {
        return [this](std::int64_t t, std::int64_t d) { calls.emplace_back(t, d); };
    }
};

class ReceiveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("tillora_recv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        target_ = (dir_ / "DeRavudo.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::int64_t Receive(std::shared_ptr<Script> script, Progress& progress) {
        SocketClient client(test::ScriptedConnector({script}));
        std::string error;
        EXPECT_TRUE(client.Open("127.0.0.1", 8033, error));
        return client.ReceiveFile("NoZip", target_, progress.Fn());
    }

    std::filesystem::path dir_;
    std::string target_;
};

TEST_F(ReceiveFileTest, WritesTheFileOnceAllBytesArrivedAndReportsEvery128KB) {
    const std::string body(300 * 1024, 'z');
    auto script = std::make_shared<Script>();
    // The running totals are 64, 100, 164, 200, 264 and 300 KiB: 164 is the first past 128, and
    // the next report comes at the end. The empty string in between must not end the transfer.
    script->reads = {Int32Bytes(static_cast<std::int32_t>(body.size())), body.substr(0, 100 * 1024),
                     "", body.substr(100 * 1024, 100 * 1024), body.substr(200 * 1024)};
    Progress progress;
    EXPECT_EQ(Receive(script, progress), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(std::filesystem::file_size(target_), body.size());
    const std::int64_t n = static_cast<std::int64_t>(body.size());
    // Reads take at most 64 KiB: reports at 164 KiB and at the end, then the final one.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {n, -1}, {n, 164 * 1024}, {n, n}, {n, n}};
    EXPECT_EQ(progress.calls, expected);
}

TEST_F(ReceiveFileTest, StalledTransferEndsAfterTheSixthEmptyReadWithoutWritingAFile) {
    auto script = std::make_shared<Script>();
    script->closeWhenDone = false;  // the peer stays silent instead of closing
    // Five empty reads, ten bytes of data, then the sixth empty read: data in between does not
    // reset the count. The sizes add up to the announced 1000, so a client that kept reading would
    // succeed.
    script->reads = {
        Int32Bytes(1000),     std::string(10, 'a'), "", "", "", "", "", std::string(10, 'b'), "",
        std::string(980, 'c')};
    Progress progress;
    EXPECT_EQ(Receive(script, progress), -1);
    EXPECT_FALSE(std::filesystem::exists(target_));
    ASSERT_FALSE(progress.calls.empty());
    // Even a failed transfer ends with a report of total as done, so success shows only in the
    // return value.
    EXPECT_EQ(progress.calls.back(), std::make_pair(std::int64_t{1000}, std::int64_t{1000}));
    // The sixth empty read ended it: the last chunk was never asked for.
    EXPECT_EQ(script->reads.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));  // nor a partial file
}

// Linux gives ru_maxrss in KiB as a high-water mark that never falls, so the difference of two
// calls is the growth of the peak.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ReceiveFileTest, AnnouncedSizeIsNotReservedBeforeTheBytesCome) {
    auto script = std::make_shared<Script>();
    script->reads = {Int32Bytes(static_cast<std::int32_t>(SocketClient::kMaxFileBytes)),
                     std::string(1024, 'a')};  // then the peer closes
    const long before = PeakResidentKiB();
    Progress progress;
    EXPECT_EQ(Receive(script, progress), -1);
    EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ReceiveFileTest, RefusesLengthPrefixesBeyondTheBoundOrNegative) {
    for (const std::int32_t size :
         {static_cast<std::int32_t>(SocketClient::kMaxFileBytes + 1), std::int32_t{-5}}) {
        auto script = std::make_shared<Script>();
        script->reads = {Int32Bytes(size), "abc"};
        Progress progress;
        EXPECT_EQ(Receive(script, progress), -1) << size;
        EXPECT_FALSE(std::filesystem::exists(target_));
    }
}

TEST(SocketClient, ReadInt32IsBigEndianAndMinusOneWhenShort) {
    auto script = std::make_shared<Script>();
    // Four bytes split over two reads still form one number; the lone 0x7f before the close is too
    // short and gives -1.
    script->reads = {std::string("\x01\x02", 2), std::string("\x03\x04", 2), "\x7f"};
    SocketClient client(test::ScriptedConnector({script}));
    std::string error;
    ASSERT_TRUE(client.Open("h", 1, error));
    EXPECT_EQ(client.ReadInt32(), 0x01020304);
    EXPECT_EQ(client.ReadInt32(), -1);
    EXPECT_EQ(client.SendInt32(-2), 0u);  // the peer closed
}

}  // namespace
}  // namespace tillora
