#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// display-send --port NAME --amount A [--baud 2400]: writes the total frame
// a POS sends to its customer display for A.
int RunDisplaySend(const std::vector<std::string>& args);

// display-watch --port NAME [--baud 2400] [--forward NAME] [--seconds N]:
// reads a port as Tillora's capture mode "V" does, prints amount=... for
// every total it recognises and forwards the stream when asked.
int RunDisplayWatch(const std::vector<std::string>& args);

}  // namespace tillora::cli
