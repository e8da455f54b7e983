/*
 * Converts between UTF-8 text and filesystem paths by way of u8string, which the library takes as
 * UTF-8 whatever the code page, and fills a folder with the files it lacks. The copy reports no
 * errors to its caller.
 */
#include "util/file_path.h"

namespace tillora {

std::filesystem::path FilePath(std::string_view utf8) {
    return std::u8string(utf8.begin(), utf8.end());
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

void CopyMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    // An error in the walk itself ends the loop, while a failed copy of one entry goes to
    // `ignored` and the walk goes on.
    for (auto entry = fs::recursive_directory_iterator(from, ec);
         !ec && entry != fs::recursive_directory_iterator(); entry.increment(ec)) {
        // The part below `from` is kept: from/a/b.txt becomes to/a/b.txt.
        const fs::path target = to / entry->path().lexically_relative(from);
        std::error_code ignored;
        if (entry->is_directory(ignored)) {
            fs::create_directories(target, ignored);
        } else if (entry->is_regular_file(ignored)) {
            fs::copy_file(entry->path(), target, fs::copy_options::skip_existing, ignored);
        }
    }
}

}  // namespace tillora
