/*
 * Checks how a Settings record travels to and from one encrypted file, and what happens when that
 * file is missing, damaged, unreadable or from another computer. A test either builds the file by
 * hand with WriteFields or lets SaveSettings write it, then loads it and compares the record, the
 * status text and the files left in the folder. The tests pass an empty file name, which stands
 * for DefaultSettingsFileName(). That name follows the current app path, so a test that touches
 * the file sets up its TempAppDir first. Loading tolerates damaged content and still reports OK,
 * while saving refuses to overwrite it.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "config/service_config.h"
#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "temp_app_dir.h"
#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_write.h"
#include "util/system_info.h"

namespace tillora {
namespace {

// Files built by hand must be encrypted under the key that LoadSettings uses by default, or they
// would be taken for damaged ones.
std::string FileKey() {
    return DefaultServiceConfig().settings.fileKey;
}

// Writes a settings file whose plain text is the given fields, each + TAB.
void WriteFields(const std::string& path, std::vector<std::string> fields) {
    std::string plain;
    for (const auto& f : fields) plain += f + '\t';
    // The text becomes GBK before it is encrypted, the same order that the round trip test finds
    // in a saved file. The stream is a temporary, so the file is closed by the end of this
    // statement and complete when a test loads it.
    std::ofstream(path, std::ios::binary) << DesEncryptStr(Utf8ToGbk(plain), FileKey()) << "\r\n";
}

// The position of a value decides its meaning, and tests change single entries by index: 3 is the
// computer name, 13 the paper size, 16 KeyTimeOut and 17 HotKeyMain, out of 22. Entry 3 has to be
// this computer's real name, because otherwise the load drops the user id and password.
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
    Settings r;
    // Busy has no field in the file, so this shows that a load resets the whole record and not
    // just the stored members.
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
    // 30 and the hot key "Q" belong to a missing file. A file that exists but holds no usable
    // values gives 60 and an empty hot key instead.
    EXPECT_EQ(r.KeyTimeOut, 30);
    EXPECT_EQ(r.HotKeyMain, "Q");
    EXPECT_EQ(r.UserId, "");
    EXPECT_EQ(r.OcrRegion, "");
}

TEST(Settings, ReadsFieldsInFileOrder) {
    TempAppDir dir;
    WriteFields(DefaultSettingsFileName(), StoredFieldsOnThisComputer());
    Settings r;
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
    // Each row replaces one field of the valid record, so the other columns must show its own
    // values: 45, F12, 80 and V. On load KeyTimeOut is kept from 20 to 300, and 19, 301 or "abc"
    // turn into 60. An empty hot key is a valid choice and stays empty, while an unknown paper
    // size becomes 58.
    const struct {
        int field;
        const char* value;
        const char* expectKeyTimeOut;
        const char* expectHotKey;
        const char* expectPaper;
        const char* expectUserType;
    } cases[] = {
        {16, "19", "60", "F12", "80", "V"},   {16, "20", "20", "F12", "80", "V"},
        {16, "300", "300", "F12", "80", "V"}, {16, "301", "60", "F12", "80", "V"},
        {16, "abc", "60", "F12", "80", "V"},  {16, "30", "30", "F12", "80", "V"},
        {17, "", "45", "", "80", "V"},        {13, "wide", "45", "F12", "58", "V"},
        {0, "S", "45", "F12", "80", "S"},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        auto fields = StoredFieldsOnThisComputer();
        fields[static_cast<std::size_t>(c.field)] = c.value;
        WriteFields(DefaultSettingsFileName(), fields);
        Settings r;
        ASSERT_EQ(LoadSettings("", r), "OK");
        EXPECT_EQ(std::to_string(r.KeyTimeOut), c.expectKeyTimeOut) << c.field << c.value;
        EXPECT_EQ(r.HotKeyMain, c.expectHotKey) << c.field << c.value;
        EXPECT_EQ(r.PrtDrvPaperSize, c.expectPaper) << c.field << c.value;
        EXPECT_EQ(r.UserType, c.expectUserType) << c.field << c.value;
    }
}

TEST(Settings, RoundTripKeepsChineseTextAndFileFormat) {
    TempAppDir dir;
    Settings saved;
    // Loading without a file fills the record with defaults, so the fields not set below also hold
    // values that SaveSettings accepts.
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
    // The first line feed is also the last character, so there is no line break inside the Base64
    // text.
    EXPECT_EQ(file.find('\n'), file.size() - 1);  // one Base64 line
    const std::string plainGbk = DesDecryptStr(file, FileKey());
    EXPECT_NE(plainGbk.find(Utf8ToGbk("好又多超市（二店）")), std::string::npos);

    Settings loaded;
    ASSERT_EQ(LoadSettings("", loaded), "OK");
    const auto savedFields = StoredFields(saved);
    const auto loadedFields = StoredFields(loaded);
    // Stops the test before the loop below can index past the end of the list.
    ASSERT_EQ(loadedFields.size(), 22U);
    for (std::size_t i = 0; i < 22; ++i) {
        const auto& expected = savedFields[i];
        const auto& actual = loadedFields[i];
        // Two fields do not come back as they were in the record: the emptied UserType loads as
        // its default V, and ComputerName is the name of the computer in use.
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
    // The first content cannot be decoded at all. The second is well-formed cipher text made with
    // another key, so the damage shows only in what it decrypts to.
    for (const std::string& content :
         {std::string("not base64 at all!!\r\n"), DesEncryptStr("V\tx\t", "wrongkey") + "\r\n"}) {
        TempAppDir dir;
        std::ofstream(DefaultSettingsFileName(), std::ios::binary) << content;
        Settings r;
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
    // The prefix makes the name differ from this computer's, whatever that is.
    fields[3] = "OTHER-" + GetComputerNameStr();
    WriteFields(DefaultSettingsFileName(), fields);
    Settings r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(r.UserId, "");
    EXPECT_EQ(r.UserPass, "");
    // Only the credentials are tied to the computer; the shop name is still loaded.
    EXPECT_EQ(r.StoreName, "店");

    fields[3] = GetComputerNameStr();
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold when the name is not ASCII.
    for (char& c : fields[3]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFields(DefaultSettingsFileName(), fields);
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(r.UserId, "10086");  // names compare without case
}

TEST(Settings, FailedSaveReportsAndKeepsTheOldFile) {
    TempAppDir dir;
    Settings r;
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
    // The record keeps the unsaved value, so the caller can try the save again.
    EXPECT_EQ(r.StoreName, "new");
}

TEST(Settings, UnreadableFileStopsTheLoadBeforeAnyChange) {
    TempAppDir dir;
    std::filesystem::create_directory(
        DefaultSettingsFileName());  // exists, cannot be read as a file
    Settings r;
    // These values differ from the defaults, so finding them afterwards proves that the failed
    // load returned before it reset the record. A damaged file, by contrast, loads as OK with
    // defaults.
    r.HotKeyMain = "F5";
    r.KeyTimeOut = 99;
    const std::string status = LoadSettings("", r);
    EXPECT_NE(status, "OK");
    EXPECT_EQ(r.HotKeyMain, "F5");
    EXPECT_EQ(r.KeyTimeOut, 99);
}

TEST(Settings, SetStoredFieldTakesOnlyWhatTheFileAndTheWindowCanHold) {
    // The window's limit for KeyTimeOut is 200, tighter than the 300 that a load accepts. Numbers
    // must be in plain notation: "+50" is refused, and so is "1e3" although 1000 lies within the
    // range of SpSkAmt. 2147483648 is one more than a 32-bit int holds and must get the range
    // message instead of wrapping. Lengths are limited in characters, and the twenty Chinese ones
    // accepted as a password take 60 bytes in UTF-8.
    const struct {
        const char* name;
        std::string value;
        const char* refusal;  // part of the message, nullptr when accepted
    } cases[] = {
        {"StoreName", "小店", nullptr},
        {"KeyTimeOut", "20", nullptr},
        {"KeyTimeOut", "200", nullptr},
        {"KeyTimeOut", "5", "20 至 200"},
        {"KeyTimeOut", "19", "20 至 200"},
        {"KeyTimeOut", "201", "20 至 200"},
        {"KeyTimeOut", "fast", "KeyTimeOut"},
        {"KeyTimeOut", "+50", "KeyTimeOut"},
        {"PrtPageCnt", "5", nullptr},
        {"PrtPageCnt", "0", "1 至 5"},
        {"PrtFooterCnt", "11", "1 至 10"},
        {"PrtFooterCnt", "2147483648", "1 至 10"},
        {"SpSkAmt", "99999", nullptr},
        {"SpSkAmt", "0.01", nullptr},
        {"SpSkAmt", "0", "0.01 至 99999"},
        {"SpSkAmt", "12.345", "0.01 至 99999"},
        {"SpSkAmt", "1e3", "0.01 至 99999"},
        {"SpSkAmt", "nan", "0.01 至 99999"},
        {"SpSkAmt", "100000", "0.01 至 99999"},
        {"NetPay", "X", "G、S、L 或 D"},
        {"SpyLdType", "P", nullptr},
        {"UseWholeKeyHook", "y", "Y 或 N"},
        {"HotKeyMain", "", nullptr},
        {"HotKeyMain", "F12", nullptr},
        {"HotKeyMain", "F13", "F1 至 F12"},
        {"HotKeyMain", "F01", "F1 至 F12"},
        {"RcvComPort", "COM10", nullptr},
        {"RcvComPort", "/dev/ttyUSB0", nullptr},
        {"RcvComPort", "COM0", "COMn"},
        {"SendComPort", "ttyS0", "COMn"},
        {"DisComRate", "115200", "19200"},
        {"PrtDrvPaperSize", "76", nullptr},
        {"UserId", std::string(21, '1'), "最多 20 个字符"},
        {"StoreName", std::string(50, 'x'), nullptr},
        {"StoreName", std::string(51, 'x'), "最多 50 个字符"},
        {"UserPass", "二十个汉字二十个汉字二十个汉字二十个汉字", nullptr},
        {"PrtDrvName", "any printer", nullptr},
        {"UserId", "100\t86", "制表符或换行符"},
        {"StoreName", "店\r\n名", "制表符或换行符"},
        {"StoreName", "店😀", "GBK"},
        {"PrtDrvName", "bad\xff", "GBK"},
        {"Busy", "Y", "没有名为 Busy"},
        {"Nope", "1", "没有名为 Nope"},
    };
    for (const auto& c : cases) {
        Settings r;
        // A marker value, so that a refused KeyTimeOut can be seen to have left the old number in
        // place.
        r.KeyTimeOut = 77;
        const std::string status = SetStoredField(r, c.name, c.value);
        const auto stored = StoredFields(r);
        // Busy and Nope are not stored fields, so the search ends at end() for them and only the
        // message is checked.
        const auto field = std::find_if(stored.begin(), stored.end(),
                                        [&](const StoredField& f) { return f.name == c.name; });
        if (!c.refusal) {
            EXPECT_EQ(status, "OK") << c.name << "=" << c.value;
            ASSERT_NE(field, stored.end());
            EXPECT_EQ(field->value, c.value);
            continue;
        }
        EXPECT_NE(status.find(c.refusal), std::string::npos)
            << c.name << "=" << c.value << ": " << status;
        EXPECT_NE(status.find(c.name), std::string::npos) << status;
        if (field != stored.end()) {
            // The record was never loaded, so its text fields are still empty and a refused value
            // must leave them that way.
            EXPECT_EQ(field->value, std::string(field->name == "KeyTimeOut" ? "77" : ""));
        }
    }
}

TEST(Settings, SaveRefusesValuesThatWouldBreakTheFileAndWritesNothing) {
    const struct {
        // Pointing straight at the member goes round SetStoredField, which shows that SaveSettings
        // checks the values itself. A TAB inside a value would end the field early and shift every
        // field after it.
        std::string Settings::*member;
        std::string value;
        const char* named;
    } cases[] = {
        {&Settings::UserId, "10086\t", "UserId"},
        {&Settings::StoreName, "两行\n店名", "StoreName"},
        {&Settings::PrtDrvName, "printer\r", "PrtDrvName"},
        {&Settings::OcrRegion, "1,2,3,4😀", "OcrRegion"},
        {&Settings::SpSkAmt, "\xff", "SpSkAmt"},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        Settings r;
        ASSERT_EQ(LoadSettings("", r), "OK");
        // A good file has to exist first, so that "writes nothing" can be checked against its
        // bytes.
        r.UserPass = "secret";
        ASSERT_EQ(SaveSettings("", r), "OK");
        const std::string before = ReadTestFile(DefaultSettingsFileName());
        r.*c.member = c.value;
        const std::string status = SaveSettings("", r);
        EXPECT_NE(status.find(c.named), std::string::npos) << status;
        EXPECT_EQ(ReadTestFile(DefaultSettingsFileName()), before) << c.named;
    }
}

TEST(Settings, SavedFileIsOwnerOnlyEvenOverAnOpenOne) {
    TempAppDir dir;
    Settings r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    ASSERT_EQ(SaveSettings("", r), "OK");
    namespace fs = std::filesystem;
    // Opening the file to everybody first shows that a save does not carry over the permissions of
    // the file it replaces.
    fs::permissions(DefaultSettingsFileName(), fs::perms::all);
    ASSERT_EQ(SaveSettings("", r), "OK");
#ifndef _WIN32  // Windows gives it an owner-only access list, which Wine does not keep
    EXPECT_EQ(fs::status(DefaultSettingsFileName()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// A shop's program folder may be named in Chinese with a space: the file is
// found, saved over and moved aside there as anywhere else.
TEST(Settings, ProgramFolderNamedInChineseWithASpace) {
    TempAppDir dir;
    const std::string folder = dir.File("收银 台");
    ASSERT_TRUE(std::filesystem::create_directory(FilePath(folder)));
    // Has to come after TempAppDir, since the default settings file name follows the app path set
    // last.
    SetAppPath(folder);
    Settings saved;
    ASSERT_EQ(LoadSettings("", saved), "OK");
    saved.StoreName = "好又多超市";
    ASSERT_EQ(SaveSettings("", saved), "OK");
    ASSERT_EQ(SaveSettings("", saved), "OK");  // over the owner-only file just written
    Settings loaded;
    ASSERT_EQ(LoadSettings("", loaded), "OK");
    EXPECT_EQ(loaded.StoreName, "好又多超市");

    // The first save after this finds the damaged file, moves it aside and reports that instead of
    // saving. The second finds the name free and writes the file.
    ASSERT_EQ(WriteFileDurably(DefaultSettingsFileName(), "not base64 at all!!\r\n"), "OK");
    EXPECT_NE(SaveSettings("", saved), "OK");
    ASSERT_EQ(SaveSettings("", saved), "OK");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FilePath(folder))) {
        names.push_back(PathText(entry.path().filename()));
    }
    // Directory entries come in no fixed order. Sorted, the settings file is first because its
    // name is the beginning of the moved file's name. Exactly two entries also means that no
    // temporary file is left.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0], ProgramBaseName() + ".dat");
    EXPECT_TRUE(names[1].starts_with(ProgramBaseName() + ".dat.damaged-")) << names[1];
}

TEST(Settings, DamagedFileIsMovedAsideNotSavedOver) {
    // The third entry loses four Base64 characters, which are three cipher bytes, so the rest no
    // longer fills whole 8-byte DES blocks. The fourth has the right key, but its 30 TABs make too
    // many fields and the text after the last one is not ended by a TAB.
    const std::string damaged[] = {
        "not base64 at all!!\r\n",
        DesEncryptStr("V\tx\t", "wrongkey") + "\r\n",
        DesEncryptStr(std::string(200, 'x') + "\t", FileKey()).substr(4) + "\r\n",
        DesEncryptStr("V" + std::string(30, '\t') + "x", FileKey()) + "\r\n",
        // Another key whose garbage happens to be valid GBK without a control byte.
        DesEncryptStr("V\t\t\tPC\tG\t", "8dk3!x2#") + "\r\n",
    };
    for (const std::string& content : damaged) {
        TempAppDir dir;
        const std::string path = DefaultSettingsFileName();
        std::ofstream(path, std::ios::binary) << content;
        Settings r;
        ASSERT_EQ(LoadSettings("", r), "OK");  // the program still starts
        r.StoreName = "新店";

        const std::string refused = SaveSettings("", r);
        EXPECT_NE(refused, "OK");
        const auto aside = refused.find(path + ".damaged-");
        ASSERT_NE(aside, std::string::npos) << refused;
        // Cuts the new name out of the message: 24 characters after the path are the 9 of
        // ".damaged-" and a suffix of 15. A suffix of another length would break this line.
        const std::string asidePath = refused.substr(aside, path.size() + 24);
        EXPECT_EQ(ReadTestFile(asidePath), content) << asidePath;
        EXPECT_FALSE(std::filesystem::exists(path));

        // The damaged file is out of the way now, so the same record is saved without a complaint,
        // and the copy set aside must stay as it was.
        ASSERT_EQ(SaveSettings("", r), "OK");
        Settings loaded;
        ASSERT_EQ(LoadSettings("", loaded), "OK");
        EXPECT_EQ(loaded.StoreName, "新店");
        EXPECT_EQ(ReadTestFile(asidePath), content);
    }
}

TEST(Settings, ReadableFileIsSavedOverWhateverItsFieldsHold) {
    TempAppDir dir;
    auto fields = StoredFieldsOnThisComputer();
    fields[3] = "OTHER-PC";
    // Empties fields 17 to 21. Together with the foreign computer name this gives odd values in a
    // file that still decrypts and splits properly, which does not count as damage.
    for (std::size_t i = 17; i < fields.size(); ++i) fields[i].clear();
    WriteFields(DefaultSettingsFileName(), fields);
    Settings r;
    ASSERT_EQ(LoadSettings("", r), "OK");
    EXPECT_EQ(SaveSettings("", r), "OK");
    // A single entry in the folder means that the file was replaced in place, with neither a copy
    // set aside nor a temporary file left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(GetAppPath()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Settings, FileThatCannotBeReadIsNotSavedOver) {
    TempAppDir dir;
    // A directory under the file's name exists but cannot be read. SaveSettings looks at the old
    // content before writing, so it must stop here, and it must not move the entry aside as it
    // does with a damaged file.
    std::filesystem::create_directory(DefaultSettingsFileName());
    Settings r;
    const std::string status = SaveSettings("", r);
    EXPECT_NE(status, "OK");
    EXPECT_NE(status.find("无法读取"), std::string::npos) << status;
    EXPECT_TRUE(std::filesystem::is_directory(DefaultSettingsFileName()));
}

}  // namespace
}  // namespace tillora
