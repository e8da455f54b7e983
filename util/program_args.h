#pragma once

#include <string>
#include <vector>

namespace tillora {

// The program's arguments after its name, in UTF-8. Windows hands main() the
// ANSI code page's text, which loses Chinese folder names and values, so
// there they come from the wide command line. Per platform.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Lets a console show the program's UTF-8 output (Windows' console expects
// its own code page otherwise); nothing to do elsewhere. Per platform.
void UseUtf8Console();

}  // namespace tillora
