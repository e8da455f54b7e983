/*
 * Reads files as raw bytes and turns a folder tree into a map, so that two maps taken before and
 * after a step can be compared with ==.
 */
#include "tests/cloud/test_files.h"

#include <fstream>
#include <sstream>

namespace tillora::test {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (in) bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string rel = e.path().lexically_relative(dir).string();
        out[rel] = e.is_regular_file() ? ReadFileBytes(e.path()) : "<dir>";
    }
    return out;
}

}  // namespace tillora::test
