// The cloud server's login challenge, answered and checked as both ends do.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/challenge_answer.h"
#include "fuzz_support.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CloudServiceConfig config = DefaultServiceConfig().cloud;
    const std::string_view challenge = fuzz::BytesOf(data, size);
    const auto fixedFiller = [] { return 2; };
    ChallengeAnswer(challenge, config, fixedFiller);
    ChallengeLetters(challenge, config, fixedFiller);
    ChallengeCheckText(challenge, config);
    return 0;
}
