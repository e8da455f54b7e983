#include "payclient/order_number.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "payclient/pay_journal.h"
#include "payclient/pay_marker.h"
#include "util/file_lock.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/log.h"

namespace tillora {
namespace {

constexpr std::size_t kStampLength = 14;  // YYYYMMDDHHMMSS
// How far a saved stamp may run ahead of the clock before the numbers come
// back to the clock, and how far a held one may before none is made.
constexpr std::chrono::seconds kMaxAhead{60};
constexpr std::chrono::seconds kRefusedAhead{366 * 24 * 3600};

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

// The stamp of an order number of this system, or empty.
std::string StampOf(const std::string& orderNo) {
    const auto dash = orderNo.rfind('-');
    const std::string stamp = dash == std::string::npos ? orderNo : orderNo.substr(dash + 1);
    return StampTime(stamp) ? stamp : std::string();
}

// The latest stamp an order of this folder still holds: its open markers and
// the lines of today's journal. No new order may repeat one of them.
std::string LatestHeldStamp(const std::string& folder, const Clock& clock) {
    std::string latest;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FilePath(folder), ec)) {
        const std::string name = PathText(entry.path().filename());
        if (!name.starts_with("BarcodePay_") || !name.ends_with(".process")) continue;
        latest = std::max(latest, StampOf(name.substr(0, name.find('+'))));
    }
    for (const SettledPayment& settled : ReadSettledPayments(clock, 1)) {
        latest = std::max(latest, StampOf(settled.outTradeNo));
    }
    return latest;
}

// How far the stamp `a` is ahead of the stamp `b`.
std::chrono::seconds Ahead(const std::string& a, const std::string& b) {
    return *StampTime(a) - *StampTime(b);
}

// The saved stamp, replaced without a flush of its own: the marker written
// before the request leaves carries the stamp to disk, and LatestHeldStamp
// reads it back should this file be lost.
void SaveStamp(const std::string& path, const std::string& stamp) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(FilePath(temp), std::ios::binary | std::ios::trunc);
        out << stamp;
        if (!out.flush()) throw std::runtime_error("无法生成订单号：无法写入 " + path);
    }
    std::error_code ec;
    std::filesystem::rename(FilePath(temp), FilePath(path), ec);
    if (ec)
        throw std::runtime_error("无法生成订单号：无法写入 " + path + "（" + ec.message() + "）");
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
    std::string saved;
    std::string readError;
    ReadSmallFile(lastPath, kPayFileLimit, saved, readError);
    if (!StampTime(saved)) saved.clear();
    const std::string now = Stamp(LocalTime(clock.Now()));
    // The new stamp comes after every stamp still held, and after the saved
    // one unless that ran far ahead of the clock (the clock or the time zone
    // stepped back, a long burst) and nothing holds it any more: then the
    // numbers come back to the clock.
    std::string floor = LatestHeldStamp(folder, clock);
    if (saved > floor) {
        if (Ahead(saved, now) > kMaxAhead) {
            TryWriteLog("订单号时间 " + saved + " 超前于系统时间 " + now + "，已回到系统时间",
                        clock);
        } else {
            floor = saved;
        }
    }
    const std::string stamp = now > floor ? now : StampAfter(*StampTime(floor));
    if (Ahead(stamp, now) > kRefusedAhead) {
        throw std::runtime_error("无法生成订单号：未结算的订单时间 " + floor +
                                 " 超前于系统时间一年以上，请核对系统时间");
    }
    if (Ahead(stamp, now) > kMaxAhead) {
        TryWriteLog("订单号时间 " + stamp + " 超前于系统时间 " + now + "（未结算的订单占用）",
                    clock);
    }
    SaveStamp(lastPath, stamp);
    return std::string(kOrderPrefix) + userId + "-" + stamp;
}

bool IsOwnOrderNo(const std::string& outTradeNo) {
    return outTradeNo.rfind(kOrderPrefix, 0) == 0;
}

}  // namespace tillora
