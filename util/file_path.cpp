#include "util/file_path.h"

namespace tillora {

std::filesystem::path FilePath(std::string_view utf8) {
    return std::u8string(utf8.begin(), utf8.end());
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace tillora
