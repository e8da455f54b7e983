/*
 * Gives the window tests a settings record, fake services and a temporary settings file. A test
 * first changes para_ or services_, then calls Open(), which writes the record to the file and
 * builds the window on the services. The fake callbacks add to messages_, where "error: " and
 * "confirm: " tell which of them was called. Stored() and FileBytes() read the file again, so a
 * test sees what was really saved.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings_ui/settings_window.h"
#include "tests/util/temp_app_dir.h"

namespace tillora {

// The settings window over a temporary settings file, with its messages
// recorded and its confirmations answered by `confirmAnswer`.
class SettingsWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        para_.KeyTimeOut = 50;
        para_.SpyLdType = "N";
        services_.para = &para_;
        services_.settingsFileName = dir_.File("tillora.dat");
        services_.versionText = "V20191121";
        services_.listPrinters = [] { return std::vector<std::string>{"Receipt"}; };
        services_.listSerialPorts = [] {
            return std::vector<SerialPortEntry>{{"/dev/ttyUSB0", "USB-Serial Controller"}};
        };
        services_.showInfo = [this](const QString& text) {
            messages_.push_back(text.toStdString());
        };
        services_.showError = [this](const QString& text) {
            messages_.push_back("error: " + text.toStdString());
        };
        services_.confirm = [this](const QString& text) {
            messages_.push_back("confirm: " + text.toStdString());
            return confirmAnswer_;
        };
        services_.printReceipt = [](const std::vector<std::string>&, const Settings&) {
            return std::string("OK");
        };
    }

    // Stores the record in the file and opens the window on it.
    SettingsWindow& Open(bool billPage = false) {
        // File and record start out equal, whatever an earlier window saved. A reference from an
        // earlier Open() is invalid afterwards, because window_ is replaced.
        EXPECT_EQ(SaveSettings(services_.settingsFileName, para_), "OK");
        window_ = std::make_unique<SettingsWindow>(services_);
        window_->OpenOnBillPage = billPage;
        window_->show();
        return *window_;
    }

    std::string FileBytes() const { return ReadTestFile(services_.settingsFileName); }

    Settings Stored() const {
        Settings stored;
        EXPECT_EQ(LoadSettings(services_.settingsFileName, stored), "OK");
        return stored;
    }

    // Waits until the window's request has ended.
    bool WaitIdle() {
        // Processes events while waiting and returns false after 5 seconds, so callers assert the
        // result.
        return QTest::qWaitFor([this] { return !window_->RequestRunning(); }, 5000);
    }

    TempAppDir dir_;
    Settings para_;
    SettingsWindowServices services_;
    std::vector<std::string> messages_;
    bool confirmAnswer_ = true;
    // Declared last and therefore destroyed first, while the record, services and messages it uses
    // still exist.
    std::unique_ptr<SettingsWindow> window_;
};

}  // namespace tillora
