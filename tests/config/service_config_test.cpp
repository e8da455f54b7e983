/*
 * Checks how service settings are put together from built-in defaults and an optional
 * services.ini. Most tests pass the file's text straight to ParseServiceConfig; the two that need
 * a real path use a temporary application folder with LoadServiceConfig. Each load returns a
 * status next to the config, and the status has to name the file and the entry at fault without
 * giving away a key.
 */
#include "config/service_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_app_dir.h"

namespace tillora {
namespace {

TEST(ServiceConfig, MissingFileGivesBuildDefaults) {
    TempAppDir dir;
    const auto load = LoadServiceConfig(GetAppPath());
    EXPECT_EQ(load.status, "OK");
    const auto defaults = DefaultServiceConfig();
    EXPECT_EQ(load.config.pay.host, defaults.pay.host);
    EXPECT_EQ(load.config.pay.connectTimeoutMs, 10000);
    EXPECT_EQ(load.config.cloud.port, 8033);
    EXPECT_EQ(load.config.settings.fileKey.size(), 8U);
    EXPECT_TRUE(load.config.account.baseUrl.starts_with("https://"));
}

TEST(ServiceConfig, FileOverridesEntriesOneByOne) {
    // Section and entry names match in any case, blanks around = and a trailing carriage return
    // are dropped, and numbers may be decimal or hexadecimal with 0x.
    const auto load = ParseServiceConfig(
        "; sandbox\n"
        "[pay]\nHost = https://127.0.0.1:8443\r\nReadTimeoutMs=1500\n"
        "[CLOUD]\nclientid=0x1A2b\nCrcStart=0xFFFFFFFF\nPort=9033\n"
        "Square1=abcdef,ghijkl,mnopqr,stuvwx,yz0123,456789\n"
        "[settings]\nFileKey=abcd1234\n");
    ASSERT_EQ(load.status, "OK");
    EXPECT_EQ(load.config.pay.host, "https://127.0.0.1:8443");
    EXPECT_EQ(load.config.pay.readTimeoutMs, 1500);
    // An entry the file leaves out keeps its default, even when its section is present.
    EXPECT_EQ(load.config.pay.connectTimeoutMs, 10000);
    EXPECT_EQ(load.config.pay.signKey, DefaultServiceConfig().pay.signKey);
    EXPECT_EQ(load.config.cloud.clientId, 0x1A2BU);
    EXPECT_EQ(load.config.cloud.crcStart, 0xFFFFFFFFU);
    EXPECT_EQ(load.config.cloud.port, 9033);
    EXPECT_EQ(load.config.cloud.square1[5], "456789");
    EXPECT_EQ(load.config.settings.fileKey, "abcd1234");
}

TEST(ServiceConfig, MalformedValuesAreReportedNotGuessed) {
    // A word for a number, digits that are not hexadecimal, two groups where a square takes six,
    // and an empty value.
    for (const char* text : {"[pay]\nReadTimeoutMs=fast\n", "[cloud]\nClientId=0xZZ\n",
                             "[cloud]\nSquare2=abcdef,ghijkl\n", "[cloud]\nPort=\n"}) {
        const auto load = ParseServiceConfig(text);
        EXPECT_NE(load.status, "OK") << text;
        EXPECT_NE(load.status.find("services.ini"), std::string::npos);
    }
}

TEST(ServiceConfig, TimeoutsOfZeroOrLessAreRefusedByFileAndEntry) {
    const struct {
        const char* text;
        const char* entry;
    } cases[] = {
        {"[pay]\nReadTimeoutMs=0\n", "[pay] ReadTimeoutMs"},
        {"[pay]\nReadTimeoutMs=-1500\n", "[pay] ReadTimeoutMs"},
        {"[pay]\nConnectTimeoutMs=0\n", "[pay] ConnectTimeoutMs"},
        {"[pay]\nConnectTimeoutMs=-1\n", "[pay] ConnectTimeoutMs"},
    };
    for (const auto& c : cases) {
        const auto load = ParseServiceConfig(c.text);
        EXPECT_NE(load.status.find("services.ini"), std::string::npos) << c.text;
        EXPECT_NE(load.status.find(c.entry), std::string::npos) << load.status;
        // The refused value is not taken over: both timeouts still have the default of 10000 ms.
        EXPECT_EQ(load.config.pay.readTimeoutMs, 10000) << c.text;
        EXPECT_EQ(load.config.pay.connectTimeoutMs, 10000) << c.text;
    }
    // The bound is exact, as 1 ms is accepted where 0 is not.
    EXPECT_EQ(ParseServiceConfig("[pay]\nReadTimeoutMs=1\nConnectTimeoutMs=1\n").status, "OK");
}

TEST(ServiceConfig, UnreadableFileIsAnError) {
    TempAppDir dir;
    // A folder under the file's name exists but cannot be read as a file, which must not pass for
    // a missing file and its defaults.
    std::filesystem::create_directory(dir.File("services.ini"));
    EXPECT_NE(LoadServiceConfig(GetAppPath()).status, "OK");
}

TEST(ServiceConfig, StatusNeverCarriesAKey) {
    // The key stands before a malformed timeout, so an error text that quoted the input read so
    // far would show it.
    const auto load =
        ParseServiceConfig("[settings]\nFileKey=secret12\n[pay]\nPort=x\nReadTimeoutMs=x\n");
    EXPECT_EQ(load.status.find("secret12"), std::string::npos);
}

}  // namespace
}  // namespace tillora
