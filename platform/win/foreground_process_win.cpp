#include <windows.h>

#include "platform/foreground_process.h"

namespace tillora {
namespace {

class WinForegroundProcess final : public ForegroundProcess {
public:
    long ForegroundProcessId() override {
        const HWND window = GetForegroundWindow();
        if (!window) return 0;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        return static_cast<long>(pid);
    }
};

}  // namespace

std::unique_ptr<ForegroundProcess> CreateForegroundProcess() {
    return std::make_unique<WinForegroundProcess>();
}

}  // namespace tillora
