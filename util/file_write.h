#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tillora {

// Who may read the written file. Files holding secrets or customer codes are
// OwnerOnly, and stay so on every rewrite whatever mode the old file had.
enum class FileAccess { Shared, OwnerOnly };

// Writes the bytes to a temporary file beside `path`, flushes them to disk and
// renames the file over `path`, so a crash or a full disk never leaves a
// half-written file: either the old content or the new one survives.
// Returns "OK" or the error text.
std::string WriteFileDurably(const std::string& path, std::string_view bytes,
                             FileAccess access = FileAccess::Shared);

// Several files of one folder, on disk with their folder entries when it
// answers "OK": written, renamed into place and then flushed side by side,
// which the file system commits together. Meant for files nothing relies on
// before it answers (a payment's marker): a crash on the way may leave one
// of them empty. A failure may leave some written.
std::string WriteFilesDurably(const std::vector<std::pair<std::string, std::string>>& files,
                              FileAccess access = FileAccess::Shared);

// Appends the bytes to `path` (created when missing, owner-only) and flushes
// them to disk before answering "OK" or the error text. Only a regular file
// is appended to: a symbolic link, FIFO or device in its place is refused. A
// file whose last line was left unfinished (a crash, a full disk) gets a line
// break first, so the new line never glues onto the old; a write that fails
// is cut back off.
std::string AppendFileDurably(const std::string& path, std::string_view bytes);

}  // namespace tillora
