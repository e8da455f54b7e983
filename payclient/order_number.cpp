#include "payclient/order_number.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "payclient/pay_marker.h"
#include "util/file_lock.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/file_write.h"

namespace tillora {
namespace {

constexpr std::size_t kStampLength = 14;  // YYYYMMDDHHMMSS

std::string Stamp(const std::tm& t) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return stamp;
}

int Digits(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// The stamp as a calendar time without a time zone; nullopt when it is none.
std::optional<std::chrono::sys_seconds> StampTime(const std::string& stamp) {
    using namespace std::chrono;
    if (stamp.size() != kStampLength) return std::nullopt;
    for (const char c : stamp) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    const year_month_day date{year(Digits(stamp, 0, 4)), month(Digits(stamp, 4, 2)),
                              day(Digits(stamp, 6, 2))};
    if (!date.ok() || Digits(stamp, 8, 2) > 23 || Digits(stamp, 10, 2) > 59 ||
        Digits(stamp, 12, 2) > 60) {
        return std::nullopt;
    }
    return sys_days(date) + hours(Digits(stamp, 8, 2)) + minutes(Digits(stamp, 10, 2)) +
           seconds(Digits(stamp, 12, 2));
}

// One second after the calendar time: stepping on the calendar alone never
// repeats a stamp, even when local time turns back.
std::string StampAfter(std::chrono::sys_seconds at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at + std::chrono::seconds(1));
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    return Stamp(utc);
}

}  // namespace

std::string MakeOutTradeNo(const std::string& userId, const Clock& clock) {
    const std::string folder = PayFolderPath();
    std::error_code ec;
    std::filesystem::create_directories(FilePath(folder), ec);
    std::string error;
    // One lock and one record for the whole program folder: every process
    // paying from it steps past the last stamp any of them used.
    const std::unique_ptr<FileLock> lock = FileLock::Acquire(folder + "OrderNo.lock", error);
    if (!lock) throw std::runtime_error("无法生成订单号：" + error);
    const std::string lastPath = folder + "OrderNo.last";
    std::string last;
    std::string readError;
    ReadFileBytes(lastPath, last, readError);
    std::string stamp = Stamp(LocalTime(clock.Now()));
    const auto lastTime = StampTime(last);
    if (lastTime && stamp <= last) stamp = StampAfter(*lastTime);
    const std::string written = WriteFileDurably(lastPath, stamp);
    if (written != "OK") throw std::runtime_error("无法生成订单号：" + written);
    return std::string(kOrderPrefix) + userId + "-" + stamp;
}

bool IsOwnOrderNo(const std::string& outTradeNo) {
    return outTradeNo.rfind(kOrderPrefix, 0) == 0;
}

}  // namespace tillora
