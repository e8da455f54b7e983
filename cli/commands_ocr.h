#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// ocr IMAGE...: the amount in each image, read as the OCR timer reads the
// screen region.
int RunOcr(const std::vector<std::string>& args);

}  // namespace tillora::cli
