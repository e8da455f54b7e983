/*
 * Ignores what main() received and splits the process's wide command line instead, converting each
 * argument after the program name to UTF-8.
 */
#include <windows.h>
// shellapi.h needs windows.h before it
#include <shellapi.h>

#include "encoding/wide_win.h"
#include "util/program_args.h"

namespace tillora {

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide) return args;
    for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(wide[i]));
    // The array and its strings are one block, so a single LocalFree releases them all.
    LocalFree(wide);
    return args;
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace tillora
