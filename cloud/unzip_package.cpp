/*
 * Unpacks a ZIP archive from memory in two passes over its entries. CheckEntries first turns each
 * entry name into a path below the destination, drops what lies outside the chosen folder and adds
 * up the declared sizes; one bad entry ends the work before anything is written. ExtractFile then
 * writes the entries of that list and holds each to its declared size. The total from the first
 * pass is the base of the percentages in the second.
 */
#include "cloud/unzip_package.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "util/file_path.h"
#include "util/text_utils.h"

namespace tillora {
namespace fs = std::filesystem;

namespace {

// zip_discard closes the archive without writing any changes back.
struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// An entry that passed the checks. `relative` already lacks the chosen top folder, and `size` is
// the declared unpacked size that counted towards the limit.
struct Entry {
    zip_uint64_t index;
    fs::path relative;
    bool folder;
    zip_uint64_t size;
    fs::perms mode;  // from a Unix archive; none otherwise
};

// The entry's path split on "/" and "\", or nullopt when it is absolute,
// names a drive or climbs out with "..".
std::optional<fs::path> SafeRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
    if (name.find(':') != std::string::npos) return std::nullopt;  // drive letter, stream
    fs::path out;
    std::string part;
    // The loop runs one step past the end so that the last part is handled as well. Empty and "."
    // parts vanish: "a\.//b.txt" gives a/b.txt, while "a/../b.txt" is refused even though it would
    // stay inside.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") out /= FilePath(part);
        part.clear();
    }
    if (out.empty()) return std::nullopt;
    return out;
}

bool Inside(const fs::path& root, const fs::path& candidate) {
    // For the root /app, /app/bin/x gives "bin/x" and passes, while /etc gives "../etc" and fails.
    // The result is empty when the paths have different roots. The comparison is purely textual,
    // so both paths must be resolved beforehand.
    const auto rel = candidate.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixSymlink = 0120000;

// `relative` without its first part when that part is `folder` (letter case
// ignored, as the file system may); nullopt when the entry lies elsewhere.
std::optional<fs::path> BelowFolder(const fs::path& relative, const std::string& folder) {
    if (folder.empty()) return relative;
    // `relative` must not be empty here; SafeRelativePath sees to that. With the folder "setup",
    // "Setup/bin/a" gives bin/a, and the folder's own entry gives an empty path, which the caller
    // skips.
    auto part = relative.begin();
    if (!SameTextNoCase(PathText(*part), folder)) return std::nullopt;
    fs::path rest;
    for (++part; part != relative.end(); ++part) rest /= *part;
    return rest;
}

std::optional<std::vector<Entry>> CheckEntries(zip_t* zip, const fs::path& root,
                                               const std::string& onlyBelow, std::uint64_t maxBytes,
                                               std::uint64_t& total) {
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // Without a declared size the entry could not be counted against the limit.
        if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return std::nullopt;
        }
        const std::string name = st.name;
        const auto relative = SafeRelativePath(name);
        if (!relative) return std::nullopt;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        fs::perms mode = fs::perms::none;
        if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Archives made on Unix keep the file mode in the upper 16 bits. The mask drops the
            // special bits and write access for group and others, so 0666 becomes 0644.
            const std::uint32_t unixMode = attributes >> 16;
            if ((unixMode & kUnixTypeMask) == kUnixSymlink) return std::nullopt;
            mode = static_cast<fs::perms>(unixMode & 0755);
        }
        // The name and link checks above cover entries outside the folder too; the location and
        // size checks below apply only to those that will be extracted.
        const auto wanted = BelowFolder(*relative, onlyBelow);
        if (!wanted || wanted->empty()) continue;  // not part of the update
        std::error_code ec;
        // Resolving against the disk also follows links that already exist in the destination,
        // which the name alone cannot show.
        const fs::path resolved = fs::weakly_canonical(root / *wanted, ec);
        if (ec || !Inside(root, resolved)) return std::nullopt;
        // Written as a subtraction so that the sum cannot overflow; the first test keeps the
        // subtraction from wrapping. With a limit of 1000 and a total of 700, a size of 300 passes
        // and 301 is refused.
        if (st.size > maxBytes || total > maxBytes - st.size) return std::nullopt;
        total += st.size;
        const bool folder = name.back() == '/' || name.back() == '\\';
        entries.push_back({index, *wanted, folder, st.size, mode});
    }
    return entries;
}

bool ExtractFile(zip_t* zip, const Entry& entry, const fs::path& target, std::uint64_t& written,
                 std::uint64_t total, const UnzipProgress& progress) {
    std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(zip, entry.index, 0));
    if (!in) return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::vector<char> buffer(64 * 1024);
    zip_uint64_t done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<zip_uint64_t>(n);
        // Never write more than the size that passed the bound.
        if (done > entry.size) return false;
        out.write(buffer.data(), n);
        written += static_cast<std::uint64_t>(n);
        // `written` runs on across all files, so the percentage covers the whole package: 300 of
        // 1200 bytes reports 25.
        if (progress && total > 0) progress(static_cast<int>(written * 100 / total));
    }
    // Closing flushes the stream, so a full disk may show only now.
    out.close();
    if (!out) return false;
    if (entry.mode != fs::perms::none) {
        std::error_code ec;
        // The owner keeps read and write access whatever the archive says, so that a later update
        // can overwrite the file. A failure here does not fail the extraction.
        fs::permissions(target, entry.mode | fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    return done == entry.size;
}

}  // namespace

bool UnzipPackage(const std::string& archive, const std::string& destination,
                  const std::string& onlyBelow, const UnzipProgress& progress,
                  std::uint64_t maxBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller, so `archive` must outlive `zip`.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return false;
    }
    std::unique_ptr<zip_t, ZipClose> zip(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!zip) {
        // libzip takes over the source only when opening succeeds; after a failure it must be
        // freed here.
        zip_source_free(source);
        return false;
    }

    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(FilePath(destination), ec), ec);
    if (ec) return false;
    std::uint64_t total = 0;
    const auto entries = CheckEntries(zip.get(), root, onlyBelow, maxBytes, total);
    if (!entries) return false;

    std::uint64_t written = 0;
    for (const Entry& entry : *entries) {
        const fs::path target = root / entry.relative;
        if (entry.folder) {
            fs::create_directories(target, ec);
            if (ec) return false;
            continue;
        }
        // An archive need not list a folder before the files in it, or at all.
        fs::create_directories(target.parent_path(), ec);
        if (ec) return false;
        if (!ExtractFile(zip.get(), entry, target, written, total, progress)) return false;
    }
    if (progress) progress(100);
    return true;
}

}  // namespace tillora
