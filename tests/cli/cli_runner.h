#pragma once

#include <string>
#include <vector>

namespace tillora::test {

struct CliRun {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

// Runs build/bin/tillora-cli with --app-dir and the given words.
CliRun RunCli(const std::string& appDir, const std::vector<std::string>& words);

}  // namespace tillora::test
