#pragma once

#include <string>

namespace tillora {

// The platform's path delimiter ("/" here, "\" on Windows).
char PathDelim();

// The program folder with a trailing delimiter: the one set with SetAppPath
// (--app-dir); else the folder of the running executable, or for an
// installed program (PREFIX/bin beside PREFIX/share/tillora) the user's data
// folder, made on first use: $XDG_DATA_HOME/tillora (~/.local/share/tillora)
// on Linux, %LOCALAPPDATA%\Tillora on Windows.
std::string GetAppPath();

// Points the program folder elsewhere (tests, several desks on one machine).
void SetAppPath(const std::string& dir);

// The running executable, full path.
std::string ExecutableFile();

// Base name of the app's executable ("tillora"); the settings file is this
// name with ".dat" in the program folder.
std::string ProgramBaseName();

// Trims leading and trailing blanks and appends the delimiter unless the
// result is empty or already ends with it (or with "/", which Windows takes
// as a delimiter too).
std::string AddPathDelim(const std::string& path);

}  // namespace tillora
