#pragma once

#include <map>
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

// The key=value lines of a run's stdout (the last value of a repeated key).
std::map<std::string, std::string> CliValues(const CliRun& run);

}  // namespace tillora::test
