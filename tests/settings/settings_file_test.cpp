#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "config/service_config.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "temp_app_dir.h"
#include "util/system_info.h"

namespace tillora {
namespace {

std::string FileKey() {
    return DefaultServiceConfig().settings.fileKey;
}

// Writes a settings file whose plain text is the given fields, each + TAB.
void WriteFields(const std::string& path, std::vector<std::string> fields) {
    std::string plain;
    for (const auto& f : fields) plain += f + '\t';
    std::ofstream(path, std::ios::binary) << DesEncryptStr(Utf8ToGbk(plain), FileKey()) << "\r\n";
}

std::vector<std::string> StoredFieldsOnThisComputer() {
    return {"V",       "10086", "pw",   GetComputerNameStr(),
            "S",       "店",    "Y",    "N",
            "V",       "COM1",  "COM2", "9600",
            "POS-80",  "80",    "2",    "5",
            "45",      "F12",   "N",    "N",
            "1,2,3,4", "12.5"};
}

TEST(Settings, MissingFileGivesDefaults) {
    TempAppDir dir;
    TReVavPara r;
    r.Busy = true;
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_FALSE(r.Busy);
    EXPECT_EQ(r.UserType, "V");
    EXPECT_EQ(r.NetPay, "G");
    EXPECT_EQ(r.SpyLdType, "N");
    EXPECT_EQ(r.UseWholeKeyHook, "N");
    EXPECT_EQ(r.NetPaySound, "Y");
    EXPECT_EQ(r.PopFormHalfTran, "Y");
    EXPECT_EQ(r.SkAutoPrtBill, "Y");
    EXPECT_EQ(r.DisComRate, "2400");
    EXPECT_EQ(r.PrtDrvPaperSize, "58");
    EXPECT_EQ(r.PrtPageCnt, "1");
    EXPECT_EQ(r.PrtFooterCnt, "3");
    EXPECT_EQ(r.SpSkAmt, "0");
    EXPECT_EQ(r.KeyTimeOut, 30);
    EXPECT_EQ(r.HotKeyMain, "Q");
    EXPECT_EQ(r.UserId, "");
    EXPECT_EQ(r.OcrRegion, "");
}

TEST(Settings, ReadsFieldsInFileOrder) {
    TempAppDir dir;
    WriteFields(DefaultSettingsFileName(), StoredFieldsOnThisComputer());
    TReVavPara r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(r.UserId, "10086");
    EXPECT_EQ(r.UserPass, "pw");
    EXPECT_EQ(r.NetPay, "S");
    EXPECT_EQ(r.StoreName, "店");
    EXPECT_EQ(r.PrtDrvName, "POS-80");
    EXPECT_EQ(r.KeyTimeOut, 45);
    EXPECT_EQ(r.HotKeyMain, "F12");
    EXPECT_EQ(r.OcrRegion, "1,2,3,4");
    EXPECT_EQ(r.SpSkAmt, "12.5");
}

TEST(Settings, FieldRulesOfKeyTimeOutHotKeyAndPaperSize) {
    const struct {
        int field;
        const char* value;
        const char* expectKeyTimeOut;
        const char* expectHotKey;
        const char* expectPaper;
        const char* expectUserType;
    } cases[] = {
        {16, "25", "60", "F12", "80", "V"},   {16, "300", "300", "F12", "80", "V"},
        {16, "301", "60", "F12", "80", "V"},  {16, "abc", "60", "F12", "80", "V"},
        {16, "30", "30", "F12", "80", "V"},   {17, "", "45", "", "80", "V"},
        {13, "wide", "45", "F12", "58", "V"}, {0, "S", "45", "F12", "80", "S"},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        auto fields = StoredFieldsOnThisComputer();
        fields[static_cast<std::size_t>(c.field)] = c.value;
        WriteFields(DefaultSettingsFileName(), fields);
        TReVavPara r;
        ASSERT_EQ(LoadSettings("", r), "OK");
        EXPECT_EQ(std::to_string(r.KeyTimeOut), c.expectKeyTimeOut) << c.field << c.value;
        EXPECT_EQ(r.HotKeyMain, c.expectHotKey) << c.field << c.value;
        EXPECT_EQ(r.PrtDrvPaperSize, c.expectPaper) << c.field << c.value;
        EXPECT_EQ(r.UserType, c.expectUserType) << c.field << c.value;
    }
}

TEST(Settings, RoundTripKeepsChineseTextAndFileFormat) {
    TempAppDir dir;
    TReVavPara saved;
    ASSERT_EQ(LoadSettings("", saved), "OK");
    saved.UserId = "20001";
    saved.UserPass = "密码pw";
    saved.StoreName = "好又多超市（二店）";
    saved.PrtDrvName = "收银打印机";
    saved.KeyTimeOut = 120;
    saved.UserType.clear();
    ASSERT_EQ(SaveSettings("", saved), "OK");
    EXPECT_TRUE(saved.UserType.empty());  // saving does not touch the record

    const std::string file = ReadTestFile(DefaultSettingsFileName());
    ASSERT_TRUE(file.ends_with("\r\n"));
    EXPECT_EQ(file.find('\n'), file.size() - 1);  // one Base64 line
    const std::string plainGbk = DesDecryptStr(file, FileKey());
    EXPECT_NE(plainGbk.find(Utf8ToGbk("好又多超市（二店）")), std::string::npos);

    TReVavPara loaded;
    ASSERT_EQ(LoadSettings("", loaded), "OK");
    const auto savedFields = StoredFields(saved);
    const auto loadedFields = StoredFields(loaded);
    ASSERT_EQ(loadedFields.size(), 22U);
    for (std::size_t i = 0; i < 22; ++i) {
        const auto& expected = savedFields[i];
        const auto& actual = loadedFields[i];
        if (expected.name == "UserType") {
            EXPECT_EQ(actual.value, "V");
        } else if (expected.name == "ComputerName") {
            EXPECT_EQ(actual.value, GetComputerNameStr());
        } else {
            EXPECT_EQ(actual.value, expected.value) << expected.name;
        }
    }
}

TEST(Settings, DamagedFileOrWrongKeyLoadsDefaultsWithoutError) {
    for (const std::string& content :
         {std::string("not base64 at all!!\r\n"), DesEncryptStr("V\tx\t", "wrongkey") + "\r\n"}) {
        TempAppDir dir;
        std::ofstream(DefaultSettingsFileName(), std::ios::binary) << content;
        TReVavPara r;
        ASSERT_EQ(LoadSettings("", r), "OK");
        EXPECT_EQ(r.KeyTimeOut, 60);
        EXPECT_EQ(r.HotKeyMain, "");
        EXPECT_EQ(r.UserId, "");
        EXPECT_EQ(r.NetPay.empty(), false);
    }
}

TEST(Settings, FileFromAnotherComputerDropsTheCredentials) {
    TempAppDir dir;
    auto fields = StoredFieldsOnThisComputer();
    fields[3] = "OTHER-" + GetComputerNameStr();
    WriteFields(DefaultSettingsFileName(), fields);
    TReVavPara r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(r.UserId, "");
    EXPECT_EQ(r.UserPass, "");
    EXPECT_EQ(r.StoreName, "店");

    fields[3] = GetComputerNameStr();
    for (char& c : fields[3]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFields(DefaultSettingsFileName(), fields);
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(r.UserId, "10086");  // names compare without case
}

TEST(Settings, FailedSaveReportsAndKeepsTheOldFile) {
    TempAppDir dir;
    TReVavPara r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    r.StoreName = "old";
    ASSERT_EQ(SaveSettings("", r), "OK");
    const std::string before = ReadTestFile(DefaultSettingsFileName());

    // Root ignores folder permissions, so block the temporary file instead.
    std::filesystem::create_directory(DefaultSettingsFileName() + ".tmp");
    r.StoreName = "new";
    const std::string status = SaveSettings("", r);
    EXPECT_NE(status, "OK");
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(ReadTestFile(DefaultSettingsFileName()), before);
    EXPECT_EQ(r.StoreName, "new");
}

TEST(Settings, UnreadableFileStopsTheLoadBeforeAnyChange) {
    TempAppDir dir;
    std::filesystem::create_directory(
        DefaultSettingsFileName());  // exists, cannot be read as a file
    TReVavPara r;
    r.HotKeyMain = "F5";
    r.KeyTimeOut = 99;
    const std::string status = LoadSettings("", r);
    EXPECT_NE(status, "OK");
    EXPECT_EQ(r.HotKeyMain, "F5");
    EXPECT_EQ(r.KeyTimeOut, 99);
}

TEST(Settings, SetStoredFieldByName) {
    TReVavPara r;
    EXPECT_TRUE(SetStoredField(r, "StoreName", "小店"));
    EXPECT_EQ(r.StoreName, "小店");
    EXPECT_TRUE(SetStoredField(r, "KeyTimeOut", "50"));
    EXPECT_EQ(r.KeyTimeOut, 50);
    EXPECT_FALSE(SetStoredField(r, "KeyTimeOut", "fast"));
    EXPECT_FALSE(SetStoredField(r, "Busy", "Y"));  // not a stored member
    EXPECT_FALSE(SetStoredField(r, "Nope", "1"));
}

}  // namespace
}  // namespace tillora
