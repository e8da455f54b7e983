#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tillora {

// Paths travel through the program as UTF-8 in std::string. A
// std::filesystem::path made from a narrow string, or a narrow fstream or
// fopen, reads the text in the ANSI code page on Windows and garbles every
// Chinese folder name, so each file operation turns its path into a
// std::filesystem::path here and back to text with PathText.
std::filesystem::path FilePath(std::string_view utf8);
std::string PathText(const std::filesystem::path& path);

// Copies each file of the folder `from`, subfolders included, that `to` does
// not have yet; files already there are kept. (std::filesystem::copy of a
// folder onto an existing one fails on Windows with libstdc++.)
void CopyMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tillora
