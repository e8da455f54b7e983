// tillora-sandbox: local stand-ins for the maker's servers on loopback.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "sandbox/request_log.h"
#include "sandbox/sandbox_data.h"
#include "sandbox/sandbox_options.h"
#include "sandbox/sandbox_services.h"

using namespace tillora::sandbox;

namespace {

// Blocks SIGINT and SIGTERM in every thread; main waits for them with sigwait.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

int Fail(const std::string& message) {
    std::cerr << "tillora-sandbox: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const OptionsParse parsed =
        ParseSandboxOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return parsed.exitCode;
    const sigset_t stopSignals = BlockStopSignals();
    // A client that gives up (a read time-out) must not end the sandbox when
    // its late reply is written.
    std::signal(SIGPIPE, SIG_IGN);

    SandboxData data;
    const std::string opened = OpenSandboxData(*parsed.options, data);
    if (opened != "OK") return Fail(opened);

    auto services = CreateServices(data);
    ServicesIni ini;
    for (auto& service : services) {
        const std::string started = service->Start();
        if (started != "OK") return Fail(started);
        service->AddServicesEntries(ini);
    }
    if (!data.options.writeServicesDir.empty()) {
        const std::string written = WriteServicesIni(data.options.writeServicesDir, ini);
        if (written != "OK") return Fail(written);
        LogLine("wrote services.ini into " + data.options.writeServicesDir);
    }
    LogLine("ready (data folder " + data.options.dataDir + ")");

    int signal = 0;
    sigwait(&stopSignals, &signal);
    LogLine("stopping");
    for (auto& service : services) service->Stop();
    return 0;
}
