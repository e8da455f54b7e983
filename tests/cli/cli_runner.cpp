#include "cli_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tillora::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::map<std::string, std::string> CliValues(const CliRun& run) {
    std::map<std::string, std::string> values;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

CliRun RunCli(const std::string& appDir, const std::vector<std::string>& words) {
    const std::string outPath = appDir + "/cli.out";
    const std::string errPath = appDir + "/cli.err";
    std::vector<std::string> argv = {std::string(TILLORA_BIN_DIR) + "/tillora-cli", "--app-dir",
                                     appDir};
    argv.insert(argv.end(), words.begin(), words.end());

    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr)) {
            _exit(127);
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outPath), Slurp(errPath)};
}

}  // namespace tillora::test
