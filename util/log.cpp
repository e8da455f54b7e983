/*
 * Adds one stamped line to a text file per day. The stamp and the file name come from a single
 * reading of the clock, so a line written around midnight lands in the file of its own date.
 */
#include "util/log.h"

#include <filesystem>
#include <fstream>

#include "util/app_path.h"
#include "util/file_path.h"

namespace tillora {

void WriteLog(const std::string& message, const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &t);

    const std::string folder = GetAppPath() + "log" + PathDelim();
    std::error_code ignored;
    // An error is ignored because an existing folder is the usual case and a missing one makes the
    // open below fail.
    std::filesystem::create_directory(FilePath(folder), ignored);

    const std::string file = folder + day + ".txt";
    std::ofstream out(FilePath(file), std::ios::binary | std::ios::app);
    if (!out) throw std::ios_base::failure("无法写入日志文件 " + file);
    out << stamp << '-' << message << "\r\n";
    // Closing flushes the buffered line, so a full disk may show only in the test that follows.
    out.close();
    if (!out) throw std::ios_base::failure("无法写入日志文件 " + file);
}

bool TryWriteLog(const std::string& message, const Clock& clock) noexcept {
    try {
        WriteLog(message, clock);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tillora
