/*
 * Provides the file work around an update: listing and deleting by mask, comparing files by size
 * and time, replacing the program file and recognising entries by the first part of their path.
 * The functions share no state and report problems through return values or skip them. Listing and
 * deleting apply the same mask rules and do not follow symbolic links to folders.
 */
#include "cloud/update_files.h"

#include <filesystem>

#include "util/app_path.h"
#include "util/file_path.h"
#include "util/text_utils.h"

namespace tillora {
namespace fs = std::filesystem;

namespace {

bool Match(const char* name, const char* mask) {
    if (*mask == '\0') return *name == '\0';
    if (*mask == '*') {
        // The star tries each remaining tail of the name, down to the empty one. For "a.dat" and
        // "*.dat" the first try fails at "a" and the second matches ".dat".
        for (const char* n = name;; ++n) {
            if (Match(n, mask + 1)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*mask != '?' && *mask != *name) return false;
    return Match(name + 1, mask + 1);
}

std::int64_t WriteSeconds(const fs::path& p, std::error_code& ec) {
    const auto t = fs::last_write_time(p, ec);
    // floor rounds down for times before the clock's epoch as well, where a plain cast would round
    // towards zero. The value counts only when `ec` is clear.
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    // "*.*" also takes names without a dot, as on Windows; Match alone would demand one.
    if (mask == "*.*" || mask == "*") return true;
    return Match(name.c_str(), mask.c_str());
}

bool SameFileStamp(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path pathA = FilePath(a);
    const fs::path pathB = FilePath(b);
    if (!fs::is_regular_file(pathA, ec) || !fs::is_regular_file(pathB, ec)) return false;
    const auto sizeA = fs::file_size(pathA, ec);
    if (ec) return false;
    const auto sizeB = fs::file_size(pathB, ec);
    if (ec || sizeA != sizeB) return false;
    const std::int64_t timeA = WriteSeconds(pathA, ec);
    if (ec) return false;
    const std::int64_t timeB = WriteSeconds(pathB, ec);
    if (ec) return false;
    // Times of 100 and 101 s count as equal, 100 and 102 do not. The contents are not compared.
    return timeA - timeB < 2 && timeB - timeA < 2;
}

std::vector<std::string> ListFiles(const std::string& mask, const std::string& folder,
                                   bool withPaths, bool recursive) {
    std::vector<std::string> files;
    std::vector<fs::path> subfolders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FilePath(folder), ec)) {
        // symlink_status looks at the link itself, so a link to a folder is listed like a file and
        // not entered. A folder that cannot be opened gives an empty list.
        const auto status = entry.symlink_status(ec);
        const std::string name = PathText(entry.path().filename());
        if (fs::is_directory(status)) {
            subfolders.push_back(entry.path());
        } else if (MatchesMask(name, mask)) {
            files.push_back(withPaths ? PathText(entry.path()) : name);
        }
    }
    if (recursive) {
        for (const auto& sub : subfolders) {
            const auto inner = ListFiles(mask, PathText(sub), withPaths, true);
            files.insert(files.end(), inner.begin(), inner.end());
        }
    }
    return files;
}

void DeleteFiles(const std::string& folder, const std::string& mask, bool recursive) {
    std::error_code ec;
    std::vector<fs::path> subfolders;
    for (const auto& entry : fs::directory_iterator(FilePath(folder), ec)) {
        const auto status = entry.symlink_status(ec);
        if (fs::is_directory(status)) {
            subfolders.push_back(entry.path());
            continue;
        }
        if (!MatchesMask(PathText(entry.path().filename()), mask)) continue;
        // A link is removed itself, not its target. A file that resists the second try as well
        // stays without notice.
        if (!fs::remove(entry.path(), ec)) {
            ClearFileAttributes(PathText(entry.path()));
            fs::remove(entry.path(), ec);
        }
    }
    if (!recursive) return;
    for (const auto& sub : subfolders) {
        ClearFileAttributes(PathText(sub));
        DeleteFiles(PathText(sub), mask, true);
        // Removes only an empty folder, so one that still holds files outside the mask remains.
        fs::remove(sub, ec);
    }
}

bool ReplaceProgramFile(const std::string& newFile, const std::string& programFile) {
    const fs::path program = FilePath(programFile);
    const fs::path parked = FilePath(programFile + ".tmp");
    std::error_code ec;
    fs::remove(parked, ec);
    // Windows lets a running program be renamed but not overwritten, so the old file steps aside
    // first. If it does not exist, the rename fails and nothing is copied.
    fs::rename(program, parked, ec);
    if (ec) return false;
    fs::copy_file(FilePath(newFile), program, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::rename(parked, program, ec);  // without a replacement the old one stays
        return false;
    }
    // Adds the old file's permissions, such as the execute bit, to those of the copy; it must run
    // while the parked file still exists.
    fs::permissions(program, fs::status(parked, ec).permissions(), fs::perm_options::add, ec);
    fs::remove(parked, ec);  // fails on Windows while the old program runs
    return true;
}

bool IsProgramFolderRecord(const std::string& relativePath) {
    const fs::path relative = FilePath(relativePath);
    if (relative.empty()) return false;
    // Only the first part counts: "LOG/a.txt" matches, "data/log" does not.
    const std::string first = PathText(*relative.begin());
    const std::string records[] = {ProgramBaseName() + ".dat", "services.ini", "Debug.test",
                                   "OnlinePay", "log"};
    for (const std::string& record : records) {
        if (SameTextNoCase(first, record)) return true;
    }
    return false;
}

}  // namespace tillora
