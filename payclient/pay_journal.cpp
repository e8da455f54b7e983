#include "payclient/pay_journal.h"

#include <cstdio>
#include <filesystem>

#include "payclient/pay_marker.h"
#include "util/file_path.h"
#include "util/file_write.h"

namespace tillora {
namespace {

std::string JournalField(std::string value) {
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return value;
}

std::string DayStamp(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string TimeStamp(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

std::string SettledJournalPath(const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    return PayFolderPath() + "Settled_" + DayStamp(t) + ".txt";
}

std::string AppendSettledPayment(const SettledPayment& payment, const Clock& clock) {
    const std::string path = SettledJournalPath(clock);
    std::error_code ec;
    std::filesystem::create_directories(FilePath(path).parent_path(), ec);
    if (ec) return "无法创建目录：" + PathText(FilePath(path).parent_path());
    const std::tm t = LocalTime(clock.Now());
    std::string line = TimeStamp(t);
    for (const std::string* value :
         {&payment.payType, &payment.dogNo, &payment.outTradeNo, &payment.serverTradeNo,
          &payment.amount, &payment.receivedAmount}) {
        line += '\t' + JournalField(*value);
    }
    return AppendFileDurably(path, line + "\r\n");
}

std::string SettlePaidMarker(const std::string& markerPath, const SettledPayment& payment,
                             const Clock& clock) {
    const std::string journaled = AppendSettledPayment(payment, clock);
    if (journaled != "OK") return "付款记录无法写入，付款标记已保留：" + journaled;
    RemovePayMarker(markerPath);
    return "OK";
}

}  // namespace tillora
