// Time of a whole no-update check against the local tillora-sandbox: TCP
// connect, opening, login, challenge answer, update query answered 5, close.
//   build/bin/bench_update_check
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "cloud/program_update.h"
#include "sandbox_process.h"

namespace tillora {
namespace {

class NoDownload : public UpdateDownloader {
public:
    std::string Run(const UpdateDownloadRequest&) override { return "unexpected download"; }
};

// The library may call this function several times while it settles on an iteration count; the
// static sandbox is started once and shared by those calls. The check object is built outside the
// timed loop and reused.
void BM_NoUpdateCheck(benchmark::State& state) {
    static const auto sandbox = std::make_unique<test::SandboxProcess>();
    if (!sandbox->error().empty()) {
        state.SkipWithError(sandbox->error().c_str());
        return;
    }
    const CloudServiceConfig config = LoadServiceConfig(sandbox->appDir()).config.cloud;
    NoDownload downloader;
    ProgramUpdateCheck check(config, {sandbox->appDir(), sandbox->appDir() + "tillora"},
                             "V20191121", downloader);
    for (auto _ : state) {
        const UpdateCheckResult result = check.CheckProgramUpdate(kTooltipBackground, "10001");
        // An "OK" status alone is not enough: a check that downloaded something took another path,
        // and its time would not be that of a no-update check.
        if (result.status != "OK" || result.downloaded) {
            state.SkipWithError(result.status.c_str());
            return;
        }
    }
}
BENCHMARK(BM_NoUpdateCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tillora

BENCHMARK_MAIN();
