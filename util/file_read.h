#pragma once

#include <cstddef>
#include <string>

namespace tillora {

// Reads a whole file. False, with a message naming the file and the reason,
// when it cannot be opened or read (a folder in its place included).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Reads a regular file of at most `maxBytes`. A symbolic link, FIFO, device
// or folder is never opened, and a larger file is refused before anything is
// read, so no file placed in a folder the program scans can hang it or fill
// its memory. False with the reason otherwise.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   std::string& error);

}  // namespace tillora
