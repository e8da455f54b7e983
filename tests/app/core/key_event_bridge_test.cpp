/*
 * Sends a burst of keys through the bridge from a second thread and checks that none is lost,
 * reordered or delivered on the wrong thread. The callbacks run on the observer thread; the
 * signals must come out on the thread that runs the Qt event loop.
 */
#include "app/core/key_event_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>
#include <vector>

#include "util/clock.h"

namespace tillora {
namespace {

TEST(KeyEventBridgeTest, KeysFromAnotherThreadArriveInOrderOnTheOwnThread) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    KeyEventBridge bridge(SystemClock());
    std::vector<int> keys;
    std::vector<qint64> ticks;
    int hotKeys = 0;
    const auto uiThread = std::this_thread::get_id();
    bool allOnUiThread = true;
    QObject::connect(&bridge, &KeyEventBridge::KeyArrived, [&](KeyEvent key, qint64 tickMs) {
        allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
        keys.push_back(key.virtualKey);
        ticks.push_back(tickMs);
    });
    QObject::connect(&bridge, &KeyEventBridge::HotKeyPressed, [&] { ++hotKeys; });

    constexpr int kKeys = 2000;
    std::thread observer([&bridge] {
        const auto onKey = bridge.KeyCallback();
        for (int i = 0; i < kKeys; ++i) onKey(KeyEvent{i, false});
        // Sent after the last key, so its arrival ends the wait below; the 5 second limit keeps a
        // lost event from hanging the test.
        bridge.HotKeyCallback()();
    });
    // The event loop has not run yet, so the bridge must keep all 2000 keys until it does.
    observer.join();
    QElapsedTimer waited;
    waited.start();
    while (hotKeys == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();

    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kKeys));
    EXPECT_TRUE(allOnUiThread);
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(keys[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    EXPECT_EQ(hotKeys, 1);
}

}  // namespace
}  // namespace tillora
