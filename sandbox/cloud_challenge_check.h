#pragma once

#include <string>
#include <string_view>

#include "config/service_config.h"

namespace tillora::sandbox {

// A fresh challenge: 15 to 24 random letters and digits.
std::string NewChallenge();

// Decodes a challenge answer (the filler digits are random, so it cannot be
// compared with a computed one) and checks that it spells what the
// challenge must give.
bool VerifyChallengeAnswer(std::string_view challenge, std::string_view answer,
                           const CloudServiceConfig& config);

}  // namespace tillora::sandbox
