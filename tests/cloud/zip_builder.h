#pragma once

#include <string>
#include <vector>

namespace tillora::test {

struct ZipEntry {
    std::string name;
    std::string data;
    bool symlink = false;  // a Unix symbolic-link entry whose target is `data`
};

// A ZIP archive of the entries, in memory.
std::string BuildZip(const std::vector<ZipEntry>& entries);

}  // namespace tillora::test
