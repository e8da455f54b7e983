// The customer-display parse core under a day of display traffic: 100 MB
// without any total, then totals, in 4 KiB chunks through AppendDisplayChunk
// and ParseDisplayAmount as the receive handler runs them. Prints the time
// per chunk at the start and at the end, the peak DisplayBuf size and the
// growth of resident memory (target: at most 50 us per chunk, flat).
//   build/bin/bench_display_parse [MEGABYTES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "capture/display_parse.h"

namespace tillora {
namespace {

using Steady = std::chrono::steady_clock;
constexpr std::size_t kChunkBytes = 4096;
constexpr std::size_t kSampleChunks = 2000;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// What a POS sends while items are scanned: prices, item lines, the clear
// command, the price and change lamps; never the total lamp.
std::string ItemTraffic(std::size_t bytes) {
    std::string traffic;
    for (unsigned i = 0; traffic.size() < bytes; ++i) {
        const std::string price = std::to_string(i % 997) + "." + std::to_string(10 + i % 90);
        traffic += "\x1b@\x1bQA" + price + "\r\x1bs1";
        traffic +=
            "\x1bQB"
            "ITEM " +
            std::to_string(i) + " x1\r";
        if (i % 7 == 0) traffic += "\x1bQA0.00\r\x1bs4";
    }
    traffic.resize(bytes);
    return traffic;
}

// An amount line, then text without any ESC or CR: the worst case for a
// buffer that has to keep what a coming total might read.
std::string TextTraffic(std::size_t bytes) {
    std::string traffic = "\x1bQA12.50\r";
    while (traffic.size() < bytes) traffic += "WELCOME TO OUR SHOP - FRESH BREAD DAILY - ";
    traffic.resize(bytes);
    return traffic;
}

struct Run {
    double firstUs = 0;
    double lastUs = 0;
    std::size_t peakBuf = 0;
    long rssGrowthKb = 0;
    double totalUs = 0;
    std::size_t totals = 0;
};

double MeanUs(const std::vector<double>& samples) {
    double sum = 0;
    for (const double s : samples) sum += s;
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

Run Feed(const std::string& pattern, std::size_t totalBytes) {
    Run run;
    std::string displayBuf;
    std::string amount;
    const std::size_t chunks = totalBytes / kChunkBytes;
    std::vector<double> first;
    std::vector<double> last;
    const long rssStart = ResidentKb();
    for (std::size_t n = 0; n < chunks; ++n) {
        const std::size_t at = (n * kChunkBytes) % (pattern.size() - kChunkBytes);
        const std::string_view chunk(pattern.data() + at, kChunkBytes);
        const auto start = Steady::now();
        AppendDisplayChunk(displayBuf, chunk);
        ParseDisplayAmount(displayBuf, amount);
        const double us = std::chrono::duration<double, std::micro>(Steady::now() - start).count();
        if (n < kSampleChunks) first.push_back(us);
        if (n + kSampleChunks >= chunks) last.push_back(us);
        run.peakBuf = std::max(run.peakBuf, displayBuf.size());
    }
    run.rssGrowthKb = ResidentKb() - rssStart;
    run.firstUs = MeanUs(first);
    run.lastUs = MeanUs(last);

    // Then the totals: one frame per chunk, each recognised.
    const auto start = Steady::now();
    for (int i = 0; i < 10000; ++i) {
        AppendDisplayChunk(displayBuf, DisplayTotalFrame(std::to_string(i % 500) + ".80"));
        run.totals += ParseDisplayAmount(displayBuf, amount);
    }
    run.totalUs = std::chrono::duration<double, std::micro>(Steady::now() - start).count() / 10000;
    return run;
}

void Report(const char* name, const Run& run) {
    std::printf(
        "%-28s first %6.2f us/chunk  last %6.2f us/chunk  peak DisplayBuf %7zu B  "
        "RSS growth %5ld KiB  totals %zu/10000 at %.2f us each\n",
        name, run.firstUs, run.lastUs, run.peakBuf, run.rssGrowthKb, run.totals, run.totalUs);
}

}  // namespace
}  // namespace tillora

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const std::size_t bytes = megabytes * 1024 * 1024;
    constexpr std::size_t kPatternBytes = 8 * 1024 * 1024;
    std::printf("%zu MB of display traffic without a total, 4 KiB chunks\n", megabytes);
    tillora::Report("item lines and lamps",
                    tillora::Feed(tillora::ItemTraffic(kPatternBytes), bytes));
    tillora::Report("amount line, then text",
                    tillora::Feed(tillora::TextTraffic(kPatternBytes), bytes));
    return 0;
}
