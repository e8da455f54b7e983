#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tillora::test {

std::string ReadFileBytes(const std::filesystem::path& path);

// Every file and folder below `dir` (relative path) with its content
// ("<dir>" for folders), to show that a failed step changed nothing.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir);

}  // namespace tillora::test
