#pragma once

#include <string>
#include <string_view>

namespace tillora {

// Writes the bytes to a temporary file beside `path`, flushes them to disk and
// renames the file over `path`, so a crash or a full disk never leaves a
// half-written file: either the old content or the new one survives.
// Returns "OK" or the error text.
std::string WriteFileDurably(const std::string& path, std::string_view bytes);

// Appends the bytes to `path` (created when missing) and flushes them to disk
// before answering "OK" or the error text.
std::string AppendFileDurably(const std::string& path, std::string_view bytes);

}  // namespace tillora
