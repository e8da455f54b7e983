#pragma once

#include <string>

namespace tillora {

// Reads a whole file. False, with a message naming the file and the reason,
// when it cannot be opened or read (a folder in its place included).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace tillora
