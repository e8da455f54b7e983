#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/service_config.h"

namespace tillora {

// Source of the random filler digits 0..5 that pad the answer.
using FillerDigits = std::function<int()>;
FillerDigits RandomFillerDigits();

// The proof that the client knows the shared constants: the server's
// challenge mixed with CRCs, spelled through the substitution squares and
// DES-encrypted under the answer key. Nullopt for a challenge that cannot be
// answered (characters other than letters and digits, or so long that the
// length prefix overflows).
std::optional<std::string> ChallengeAnswer(std::string_view challenge,
                                           const CloudServiceConfig& config,
                                           const FillerDigits& filler = RandomFillerDigits());

// The answer before encryption (the letters of the second square).
std::optional<std::string> ChallengeLetters(std::string_view challenge,
                                            const CloudServiceConfig& config,
                                            const FillerDigits& filler);

// The text that the letters spell (the mixed challenge followed by its CRC).
// The server decodes an answer back to this text and compares.
std::string ChallengeCheckText(std::string_view challenge, const CloudServiceConfig& config);

}  // namespace tillora
