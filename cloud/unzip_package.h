#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tillora {

// Largest total size the entries of an update package may unpack to.
inline constexpr std::uint64_t kMaxUnpackedBytes = 1024ULL * 1024 * 1024;

// Percent (0..100) of the bytes extracted so far.
using UnzipProgress = std::function<void(int percent)>;

// Extracts the entries of the ZIP archive (held in memory) into
// `destination`, recreating their folders and overwriting existing files.
// With `onlyBelow` set, only the entries inside that top folder are
// extracted, without it; the others are left out. Before anything is written
// it refuses the whole archive when an entry has an absolute path ("/", "\"
// or a drive letter), a ".." component (split on "/" and "\"), is a symbolic
// link, resolves outside the destination, or when the extracted entries
// unpack to more than `maxBytes`. False on any refusal or error.
bool UnzipPackage(const std::string& archive, const std::string& destination,
                  const std::string& onlyBelow = {}, const UnzipProgress& progress = {},
                  std::uint64_t maxBytes = kMaxUnpackedBytes);

}  // namespace tillora
