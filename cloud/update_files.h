#pragma once

#include <string>
#include <vector>

namespace tillora {

// File helpers of the update install. Masks use "*" and "?"; "*.*" matches
// every name, also one without a dot.

// True when the file exists and cannot be opened for exclusive reading and
// writing (a running program, a library in use, a locked file). Per platform.
bool FileInUse(const std::string& path);

// True when both files exist, have the same size and last-write times (whole
// seconds) less than two seconds apart.
bool SameFileStamp(const std::string& a, const std::string& b);

// Files (not folders) of `folder` matching `mask`, with the folder in front
// when `withPaths`; then, when `recursive`, those of each subfolder, depth
// first. Symbolic links to folders are not followed.
std::vector<std::string> ListFiles(const std::string& mask, const std::string& folder,
                                   bool withPaths, bool recursive);

// Deletes the matching files of `folder` (a failed delete is retried once
// after clearing the file's attributes); when `recursive`, also empties and
// removes every subfolder. Links are removed, never followed.
void DeleteFiles(const std::string& folder, const std::string& mask, bool recursive);

// Makes a file or folder writable by its owner so that it can be deleted.
// Per platform.
void ClearFileAttributes(const std::string& path);

bool MatchesMask(const std::string& name, const std::string& mask);

// Puts `newFile` in place of `programFile` (which may be running): the old
// file is renamed to its name + ".tmp" first and removed when possible.
// False when it could not be replaced; the old file then stays as it was.
bool ReplaceProgramFile(const std::string& newFile, const std::string& programFile);

// True for a path (relative to the program folder) of what the shop keeps
// there rather than the program: the settings file, services.ini,
// Debug.test and the folders OnlinePay and log. Letter case is ignored.
bool IsProgramFolderRecord(const std::string& relativePath);

}  // namespace tillora
