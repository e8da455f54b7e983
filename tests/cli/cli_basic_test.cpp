/*
 * Runs the command line through RunCli and judges it by exit code and printed text, for amounts in
 * Chinese words, the version and the settings. Each case first makes a TempAppDir, to which
 * GetAppPath() then points, so tillora.dat starts absent and the runs within a case share state
 * through that directory alone. In these cases exit code 2 means a command line that cannot be
 * understood, 1 a setting value that is refused and 0 success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli_runner.h"
#include "config/service_config.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "temp_app_dir.h"
#include "util/system_info.h"

namespace tillora {
namespace {

using test::RunCli;

// Output is compared whole, so the blanks count: one follows an amount that ends at the jiao, and
// one stands in front of a negative amount, which shows no other sign.
TEST(CliBasic, MoneyCnKeepsMarkerBlanks) {
    TempAppDir dir;
    EXPECT_EQ(RunCli(GetAppPath(), {"money-cn", "10.5"}).out, "壹拾元伍角 \n");
    // 0.29 times 100 is 28.999999999999996 in binary floating point, so cutting off instead of
    // rounding would lose a fen here.
    EXPECT_EQ(RunCli(GetAppPath(), {"money-cn", "0.29"}).out, "贰角玖分\n");
    EXPECT_EQ(RunCli(GetAppPath(), {"money-cn", "-12.34"}).out, " 壹拾贰元叁角肆分\n");
    EXPECT_EQ(RunCli(GetAppPath(), {"money-cn", "12,5"}).exitCode, 2);
}

TEST(CliBasic, VersionAndUsage) {
    TempAppDir dir;
    const auto version = RunCli(GetAppPath(), {"version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "version=V20191121\napp_dir=" + GetAppPath() + "\n");
    EXPECT_EQ(RunCli(GetAppPath(), {"no-such-command"}).exitCode, 2);
    EXPECT_EQ(RunCli(GetAppPath(), {"--help"}).exitCode, 0);
}

// Names are searched with the line breaks around them, so that KeyTimeOut=30 cannot match
// KeyTimeOut=300. An unset password prints as empty and a stored one as ***, which tells them
// apart without showing it.
TEST(CliBasic, SettingsShowSetAndHidePassword) {
    TempAppDir dir;
    const auto defaults = RunCli(GetAppPath(), {"settings", "show"});
    ASSERT_EQ(defaults.exitCode, 0);
    EXPECT_TRUE(defaults.out.starts_with("UserType=V\n"));
    EXPECT_TRUE(defaults.out.ends_with("SpSkAmt=0\n"));
    EXPECT_NE(defaults.out.find("\nKeyTimeOut=30\n"), std::string::npos);
    EXPECT_NE(defaults.out.find("\nUserPass=\n"), std::string::npos);

    const auto set = RunCli(GetAppPath(), {"settings", "set", "UserId=10086", "UserPass=s3cret",
                                           "StoreName=小卖部", "KeyTimeOut=90"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "status=OK\n");

    // A new run, so these values have come back from the saved file.
    const auto shown = RunCli(GetAppPath(), {"settings", "show"});
    EXPECT_NE(shown.out.find("\nUserId=10086\n"), std::string::npos);
    EXPECT_NE(shown.out.find("\nUserPass=***\n"), std::string::npos);
    EXPECT_NE(shown.out.find("\nStoreName=小卖部\n"), std::string::npos);
    EXPECT_NE(shown.out.find("\nKeyTimeOut=90\n"), std::string::npos);
    EXPECT_EQ(shown.out.find("s3cret"), std::string::npos);
}

// StoreName=x is valid and comes first, so the absent file proves that one unknown name stops the
// whole command before anything is saved.
TEST(CliBasic, SettingsSetRefusesUnknownNamesWithoutSaving) {
    TempAppDir dir;
    const auto refused = RunCli(GetAppPath(), {"settings", "set", "StoreName=x", "Colour=red"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("Colour"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("tillora.dat")));
}

TEST(CliBasic, SettingsSetRefusesValuesOutsideTheFieldWithItsRange) {
    // Each message must name the allowed range, the field or the encoding. NaN is neither below
    // nor above a limit, so a plain range comparison would let it pass. The emoji has no GBK code,
    // and a tab would split the value, since tabs separate the fields in the saved file.
    const struct {
        const char* assignment;
        const char* named;
    } cases[] = {
        {"KeyTimeOut=5", "20 至 200"},    {"PrtFooterCnt=99", "1 至 10"},
        {"SpSkAmt=nan", "0.01 至 99999"}, {"NetPay=Q", "NetPay"},
        {"StoreName=店😀", "GBK"},         {"UserId=100\t86", "UserId"},
    };
    // A fresh directory for each case, with the valid StoreName=x in front, shows that no part of
    // a refused command is saved.
    for (const auto& c : cases) {
        TempAppDir dir;
        const auto refused = RunCli(GetAppPath(), {"settings", "set", "StoreName=x", c.assignment});
        EXPECT_EQ(refused.exitCode, 1) << c.assignment;
        EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("tillora.dat")));
    }
}

TEST(CliBasic, SettingsSetMovesADamagedFileAsideAndSaves) {
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"random line", "q8Zx0/dGk1Lm+Yw==\r\n"},
        {"another key", DesEncryptStr("V\t\t\tPC\tG\t", "8dk3!x2#") + "\r\n"},
        {"binary", std::string("\x00\xff\x01\x80garbage\t\n", 14)},
    };
    for (const auto& c : damaged) {
        TempAppDir dir;
        std::ofstream(dir.File("tillora.dat"), std::ios::binary) << c.bytes;
        // 500 lies outside 20 to 200. The value is refused before the damaged file is moved, so a
        // failed command leaves the directory as it was.
        const auto refused = RunCli(GetAppPath(), {"settings", "set", "KeyTimeOut=500"});
        EXPECT_EQ(refused.exitCode, 1) << c.name;
        EXPECT_EQ(ReadTestFile(dir.File("tillora.dat")), c.bytes) << "refused: file untouched";

        const auto set = RunCli(GetAppPath(), {"settings", "set", "StoreName=小卖部"});
        ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.err;
        // Only the start of the new name is compared; what follows "damaged-" is left open.
        EXPECT_NE(set.out.find("moved_aside=" + dir.File("tillora.dat.damaged-")),
                  std::string::npos)
            << set.out;
        EXPECT_TRUE(set.out.ends_with("status=OK\n"));
        const auto shown = RunCli(GetAppPath(), {"settings", "show"});
        EXPECT_NE(shown.out.find("\nStoreName=小卖部\n"), std::string::npos) << c.name;
        // The default is back: nothing of the damaged file is carried into the new one.
        EXPECT_NE(shown.out.find("\nKeyTimeOut=30\n"), std::string::npos) << c.name;
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(GetAppPath())) {
            if (entry.path().filename().string().starts_with("tillora.dat.damaged-")) {
                ++aside;
                EXPECT_EQ(ReadTestFile(entry.path().string()), c.bytes) << "moved as it was";
            }
        }
        // Exactly one copy: the refused run before made none.
        EXPECT_EQ(aside, 1) << c.name;
    }
}

TEST(CliBasic, EveryValueStaysOnItsLine) {
    TempAppDir dir;
    // A file from before values were checked, with line breaks in a field.
    std::string plain = "V\t\t\t" + GetComputerNameStr() + "\tG\t";
    // The sixth field, in GBK as the file stores text. Written by hand because the command itself
    // might refuse such a value.
    plain += Utf8ToGbk("两行\r\n店名\nX=1") + "\t";
    std::ofstream(dir.File("tillora.dat"), std::ios::binary)
        << DesEncryptStr(plain, DefaultServiceConfig().settings.fileKey) << "\r\n";
    const auto shown = RunCli(GetAppPath(), {"settings", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // CR LF and LF each turn into one blank, so "X=1" cannot pose as a setting of its own.
    EXPECT_NE(shown.out.find("\nStoreName=两行 店名 X=1\n"), std::string::npos) << shown.out;
    // One line for each setting; the two breaks printed raw would make 24.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 22);
}

}  // namespace
}  // namespace tillora
