/*
 * Copies the arguments unchanged without the program name; an argc of 0 gives an empty list.
 */
#include "util/program_args.h"

namespace tillora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void UseUtf8Console() {}

}  // namespace tillora
