// Client cost of one barcode payment against the local tillora-sandbox.
//   build/bin/bench_pay_barcode
// BM_PayBarCodeHttps: the whole call over loopback TLS (wall = client + server;
//   CPU = this process only, i.e. the client's own work incl. the handshake).
// BM_PayBarCodeHttp: the same over plain HTTP, to show the TLS share. The
//   certificate store and TLS sessions live as long as the process, so the
//   HTTPS call's CPU should stay within twice the plain one's.
// BM_PayBarCodeNoNetwork: request, signature, marker file (written and flushed
//   to disk), reply parsing; the POST answered in memory.
// BM_PayMarker: the durable marker write and its removal alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/service_config.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "util/app_path.h"

namespace tillora {
namespace {

const test::SandboxProcess& Sandbox() {
    static const auto sandbox = std::make_unique<test::SandboxProcess>();
    return *sandbox;
}

std::string NextOrder() {
    static int counter = 0;
    return "ReVav-10001-B" + std::to_string(++counter);
}

void RunPayments(benchmark::State& state, const PayEndpoints& urls, const PayEnv& env) {
    for (auto _ : state) {
        const PayBarCodeResult result = PayBarCode(urls, "", "W", "", "测试小店", "10001", "SK",
                                                   NextOrder(), "134567890123450000", "12.50", env);
        if (result.status != "OK" || result.paid != "y") {
            state.SkipWithError(result.status.c_str());
            return;
        }
    }
}

bool UseSandbox(benchmark::State& state, const std::string& listener) {
    if (!Sandbox().error().empty()) {
        state.SkipWithError(Sandbox().error().c_str());
        return false;
    }
    Sandbox().SetService("pay", "Host", Sandbox().Url(listener));
    SetAppPath(Sandbox().appDir());
    ReloadCurrentServiceConfig();
    return true;
}

void BM_PayBarCodeHttps(benchmark::State& state) {
    if (UseSandbox(state, "pay-https")) RunPayments(state, BuildPayUrlDef(""), DefaultPayEnv());
}
BENCHMARK(BM_PayBarCodeHttps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PayBarCodeHttp(benchmark::State& state) {
    if (UseSandbox(state, "pay-http")) RunPayments(state, BuildPayUrlDef(""), DefaultPayEnv());
}
BENCHMARK(BM_PayBarCodeHttp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PayBarCodeNoNetwork(benchmark::State& state) {
    if (!UseSandbox(state, "pay-https")) return;
    PayEnv env = DefaultPayEnv();
    env.post = [](const std::string&, const std::vector<std::string>&) {
        return HttpPostResult{
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Zazavu><ResultCode>1</ResultCode>"
            "<ResultMsg></ResultMsg><ResultVal><Out_trade_no>TS1</Out_trade_no>"
            "<IsPaySuccess>y</IsPaySuccess><Fund_change>y</Fund_change>"
            "<Total_fee>12.50</Total_fee><Receipt_Amount>12.50</Receipt_Amount></ResultVal>"
            "</Zazavu>",
            "OK"};
    };
    RunPayments(state, BuildPayUrlDef(""), env);
}
BENCHMARK(BM_PayBarCodeNoNetwork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PayMarker(benchmark::State& state) {
    if (!UseSandbox(state, "pay-https")) return;
    const std::vector<std::string> lines(14, "field=value-of-a-typical-length");
    for (auto _ : state) {
        const std::string path = PayMarkerPath("10001", NextOrder(), "");
        if (WritePayMarker(path, lines) != "OK") {
            state.SkipWithError("marker write failed");
            return;
        }
        RemovePayMarker(path);
    }
}
BENCHMARK(BM_PayMarker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tillora

BENCHMARK_MAIN();
