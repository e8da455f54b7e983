/*
 * Checks the rules behind the settings window as plain functions, with no window, server or
 * printer involved. Input is filled from a stored record, checked, and written back; the checks
 * answer with the message for the user, or with an empty string when nothing is wrong. Further
 * tests pin which groups of controls show for a given choice, what the selection lists offer and
 * when a changed screen region counts as a change. The message texts are compared in full, so
 * rewording one means changing it here too.
 */
#include "settings_ui/settings_rules.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

// The smallest input that passes the checks. Each case starts from it and spoils what it is about,
// so a message can come only from that change.
SettingsInput ValidInput() {
    SettingsInput input;
    input.SpyLdType = "N";
    input.KeyTimeOut = "50";
    return input;
}

// `change` is a plain function pointer, so the lambdas in the table cannot capture anything. An
// empty `message` means the input is accepted.
struct CheckCase {
    const char* name;
    void (*change)(SettingsInput&);
    const char* message;
};

TEST(SettingsInputCheck, RefusesInTheOrderOfTheChecks) {
    const CheckCase cases[] = {
        {"valid", [](SettingsInput&) {}, ""},
        {"serial without receiving port", [](SettingsInput& in) { in.SpyLdType = "V"; },
         "请选择接收串口！"},
        {"serial with blank receiving port",
         [](SettingsInput& in) { in.SpyLdType = "V", in.RcvComPort = "  "; }, "请选择接收串口！"},
        {"serial with receiving port only",
         [](SettingsInput& in) { in.SpyLdType = "V", in.RcvComPort = "COM2"; }, ""},
        {"ocr without region", [](SettingsInput& in) { in.SpyLdType = "O"; },
         "请先定位需要识别的区域！"},
        {"fixed amount letters", [](SettingsInput& in) { in.SpyLdType = "G", in.SpSkAmt = "1a"; },
         "固定收款金额不合法！"},
        {"fixed amount zero", [](SettingsInput& in) { in.SpyLdType = "G", in.SpSkAmt = "0"; },
         "固定收款金额必须大于零！"},
        {"fixed amount ok", [](SettingsInput& in) { in.SpyLdType = "G", in.SpSkAmt = "12.5"; }, ""},
        {"bad fixed amount outside mode G", [](SettingsInput& in) { in.SpSkAmt = "abc"; }, ""},
        {"printer, bad page count",
         [](SettingsInput& in) { in.PrtDrvName = "P", in.PrtPageCnt = "x", in.PrtFooterCnt = "1"; },
         "打印页数不是一个合法的数字格式！"},
        {"printer, bad footer",
         [](SettingsInput& in) {
             // The page count with blanks around it has to pass, as the message expected is the
             // one about the footer.
             in.PrtDrvName = "P", in.PrtPageCnt = " 2 ", in.PrtFooterCnt = "";
         },
         "尾部空行不是一个合法的数字格式！"},
        {"no printer, bad counts", [](SettingsInput& in) { in.PrtPageCnt = "x"; }, ""},
        {"key time-out letters", [](SettingsInput& in) { in.KeyTimeOut = "2x"; },
         "键盘超时 不是一个合法的数据字格"},
        {"key time-out 19", [](SettingsInput& in) { in.KeyTimeOut = "19"; },
         "键盘超时 20-200之间的数字！"},
        {"key time-out 20", [](SettingsInput& in) { in.KeyTimeOut = "20"; }, ""},
        {"key time-out 200", [](SettingsInput& in) { in.KeyTimeOut = "200"; }, ""},
        {"key time-out 201", [](SettingsInput& in) { in.KeyTimeOut = "201"; },
         "键盘超时 20-200之间的数字！"},
        {"first failing check wins",
         [](SettingsInput& in) { in.SpyLdType = "V", in.KeyTimeOut = "1"; }, "请选择接收串口！"},
    };
    for (const CheckCase& c : cases) {
        // Made anew for each case, so that no change carries over to the next.
        SettingsInput input = ValidInput();
        c.change(input);
        EXPECT_EQ(SettingsInputError(input), c.message) << c.name;
    }
}

// Storing copies and does not check: the amount \"abc\" comes back unchanged. It does convert, as
// \" 120\" with its leading blank becomes the number 120, and flags become Y or N.
TEST(SettingsStore, CopiesEveryControlAndFlagsAsYesNo) {
    Settings record;
    record.UserType = "S";
    record.KeyTimeOut = 30;
    record.UseWholeKeyHook = "Y";
    record.PrtPageCnt = "2";
    record.SpSkAmt = "abc";
    SettingsInput input = InputFromRecord(record);
    EXPECT_TRUE(input.UseWholeKeyHook);
    EXPECT_EQ(input.KeyTimeOut, "30");
    input.UserType = "V";
    input.KeyTimeOut = " 120";
    input.PopFormHalfTran = true;
    input.UseWholeKeyHook = false;
    StoreSettingsInput(input, record);
    EXPECT_EQ(record.UserType, "V");
    EXPECT_EQ(record.KeyTimeOut, 120);
    EXPECT_EQ(record.PopFormHalfTran, "Y");
    EXPECT_EQ(record.UseWholeKeyHook, "N");
    // Not set anywhere in this test, so a flag that is off is written as N.
    EXPECT_EQ(record.NetPaySound, "N");
    EXPECT_EQ(record.PrtPageCnt, "2");
    EXPECT_EQ(record.SpSkAmt, "abc");
}

// One input is filled step by step, and each value added uncovers the next check.
TEST(SettingsLogin, ChecksTypeStoreUserAndPasswordInOrder) {
    SettingsInput input;
    EXPECT_EQ(LoginInputError(input), "请选择账号类型");
    input.UserType = "V";
    EXPECT_EQ(LoginInputError(input), "门店名称不能为空！");
    // With type C the missing store name no longer matters, and the check moves on to the user
    // number; type V asks for the name first.
    input.UserType = "C";
    EXPECT_EQ(LoginInputError(input), "用户编号不能为空！");
    input.UserId = "10001";
    EXPECT_EQ(LoginInputError(input), "用户密码不能为空！");
    input.UserPass = "x";
    EXPECT_EQ(LoginInputError(input), "");
}

TEST(SettingsVisibilityRules, FollowSourcePrinterAndAccountType) {
    const SettingsVisibility serial = VisibilityFor("V", "", "V");
    EXPECT_TRUE(serial.serial);
    EXPECT_FALSE(serial.ocr || serial.fixedAmount || serial.print || serial.storeNameReadOnly);
    // The arguments are the amount source, the printer and the account type. A printer name shows
    // the print group, and type S locks the store name, which V leaves open.
    const SettingsVisibility ocr = VisibilityFor("O", "Receipt", "S");
    EXPECT_TRUE(ocr.ocr && ocr.print && ocr.storeNameReadOnly);
    EXPECT_FALSE(ocr.serial || ocr.fixedAmount);
    EXPECT_TRUE(VisibilityFor("G", "", "V").fixedAmount);
    const SettingsVisibility none = VisibilityFor("P", "", "V");
    EXPECT_FALSE(none.serial || none.ocr || none.fixedAmount || none.print);
}

TEST(SettingsLists, HotKeysSerialPortsAndPrinters) {
    const std::vector<KeyCaption> hotKeys = HotKeyItems();
    // One entry for no key, 26 letters and 12 function keys make 39, so F1 is at index 27 and F12
    // at 38.
    ASSERT_EQ(hotKeys.size(), 39u);
    EXPECT_EQ(hotKeys[0].key, "");
    EXPECT_EQ(hotKeys[0].caption, "未配置");
    EXPECT_EQ(hotKeys[1].key, "A");
    EXPECT_EQ(hotKeys[1].caption, "Ctrl + A");
    EXPECT_EQ(hotKeys[26].caption, "Ctrl + Z");
    EXPECT_EQ(hotKeys[27].key, "F1");
    EXPECT_EQ(hotKeys[38].caption, "F12");

    // Ports present come first with their device, then the COM names and the
    // stored ports, each once.
    const std::vector<KeyCaption> ports = SerialPortItems(
        {{"/dev/ttyUSB0", "USB-Serial Controller"}, {"COM3", " "}, {"/dev/ttyUSB0", "again"}},
        {"/dev/pts/7", "", "/dev/ttyUSB0"});
    std::vector<std::string> keys;
    for (const KeyCaption& port : ports) keys.push_back(port.key);
    // The second /dev/ttyUSB0 and the stored one are dropped, as is the empty stored port. COM3 is
    // present on the machine, so it moves ahead of COM1 and is missing from its usual place.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"", "/dev/ttyUSB0", "COM3", "COM1", "COM2", "COM4", "COM5",
                                        "COM6", "COM7", "COM8", "COM9", "/dev/pts/7"}));
    EXPECT_EQ(ports[1].caption, "/dev/ttyUSB0（USB-Serial Controller）");
    // A description of blanks only counts as none, so the caption is the bare port name.
    EXPECT_EQ(ports[2].caption, "COM3");

    // A stored printer that is not installed now stays, marked; an installed
    // one or none adds nothing.
    EXPECT_EQ(PrinterItems({"Receipt"}, "Receipt").back().caption, "Receipt");
    // The entry for no printer and the installed one.
    EXPECT_EQ(PrinterItems({"Receipt"}, "").size(), 2u);
    const std::vector<KeyCaption> printers = PrinterItems({"Receipt"}, "Kitchen");
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[2].key, "Kitchen");
    EXPECT_EQ(printers[2].caption, "Kitchen（本机未安装）");
}

TEST(SettingsRestartNotice, OnlyARealRegionChangeCounts) {
    // Blanks around the region are ignored; a single changed number, or a first region where none
    // was set, does count.
    EXPECT_FALSE(OcrRegionChanged("1,2,30,40", " 1,2,30,40 "));
    EXPECT_TRUE(OcrRegionChanged("1,2,30,40", "1,2,30,41"));
    EXPECT_TRUE(OcrRegionChanged("", "1,2,30,40"));
}

}  // namespace
}  // namespace tillora
