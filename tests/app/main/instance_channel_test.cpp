// The one-instance guard and its command channel, in a private runtime folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/instance/instance_channel.h"
#include "sandbox_process.h"

namespace tillora {
namespace {

class InstanceChannelTest : public testing::Test {
protected:
    // Must run before a test makes a channel, so that its names resolve inside this test's own
    // folder.
    void SetUp() override {
        runtimeDir_ = test::MakeTempDir();
        setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(runtimeDir_); }

    std::string runtimeDir_;
};

// Both channels live in one process, so the guard has to work per title and not per process.
TEST_F(InstanceChannelTest, SecondInstanceFindsTheFirstAndItsCommandsArrive) {
    InstanceChannel first(kAppTitle);
    ASSERT_TRUE(first.Listen());
    QSignalSpy commands(&first, &InstanceChannel::MainCmd);

    InstanceChannel second(kAppTitle);
    EXPECT_FALSE(second.Listen());

    EXPECT_EQ(SendMainCmd(kAppTitle, "Fm_minsize"), "OK");
    EXPECT_EQ(SendMainCmd(kAppTitle, "Fm_restore"), "OK");
    // Waiting runs the event loop, letting signals still pending after the "OK" replies arrive. In
    // the spy, the first index is the emission and the second its argument.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; }, 3000));
    EXPECT_EQ(commands.at(0).at(0).toString(), "Fm_minsize");
    EXPECT_EQ(commands.at(1).at(0).toString(), "Fm_restore");

    // Another title is another program.
    InstanceChannel other("OtherTitle");
    EXPECT_TRUE(other.Listen());
}

// An ordinary file under the channel's name plays the leftover. The failed send shows that nobody
// answers there, yet Listen must still succeed.
TEST_F(InstanceChannelTest, NameLeftByACrashedInstanceIsTakenOver) {
    QFile stale(InstanceChannelName(kAppTitle));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_NE(SendMainCmd(kAppTitle, "Fm_restore"), "OK");
    InstanceChannel channel(kAppTitle);
    EXPECT_TRUE(channel.Listen());
}

TEST_F(InstanceChannelTest, OverlongTextIsDroppedWithoutACommand) {
    InstanceChannel channel(kAppTitle);
    ASSERT_TRUE(channel.Listen());
    QSignalSpy commands(&channel, &InstanceChannel::MainCmd);
    // A raw socket sends bytes of the test's own choosing, without SendMainCmd. The 4096 bytes
    // hold no line break or other end mark, and the channel is expected to hang up.
    QLocalSocket peer;
    peer.connectToServer(InstanceChannelName(kAppTitle));
    ASSERT_TRUE(peer.waitForConnected(1000));
    peer.write(QByteArray(4096, 'x'));
    ASSERT_TRUE(peer.waitForBytesWritten(1000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(commands.size(), 0);
}

// Sockets and qWaitFor need a QCoreApplication. It keeps references to argc and argv, so they are
// members declared before app_ and outlive it.
class CoreEnvironment : public testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "tillora-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// Initialising this constant registers the environment before the tests run. GoogleTest takes
// ownership, so it must not be deleted here.
[[maybe_unused]] const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new CoreEnvironment);

}  // namespace
}  // namespace tillora
