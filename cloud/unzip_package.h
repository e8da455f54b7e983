#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tillora {

// Largest total size the entries of an update package may unpack to.
inline constexpr std::uint64_t kMaxUnpackedBytes = 1024ULL * 1024 * 1024;

// Percent (0..100) of the bytes extracted so far.
using UnzipProgress = std::function<void(int percent)>;

// Extracts every entry of the ZIP archive (held in memory) into `destination`,
// recreating its folders and overwriting existing files. Before anything is
// written it refuses the whole archive when an entry has an absolute path
// ("/", "\" or a drive letter), a ".." component (split on "/" and "\"), is
// a symbolic link, resolves outside the destination, or when the entries
// unpack to more than `maxBytes`. False on any refusal or error.
bool UnzipPackage(const std::string& archive, const std::string& destination,
                  const UnzipProgress& progress = {}, std::uint64_t maxBytes = kMaxUnpackedBytes);

}  // namespace tillora
