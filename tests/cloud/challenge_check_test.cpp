/*
 * Checks the client's ChallengeAnswer against the sandbox's VerifyChallengeAnswer, so that both
 * sides agree on letters, filler and key. One test sends generated challenges through both with
 * the default filler. The other starts from an answer that is accepted and changes one input at a
 * time, so each refusal can be put down to that change.
 */
#include <gtest/gtest.h>

#include "cloud/challenge_answer.h"
#include "encoding/des_cipher.h"
#include "sandbox/cloud_challenge_check.h"

namespace tillora {
namespace {

TEST(ChallengeCheck, SandboxDecoderAcceptsAnswersWithRandomFiller) {
    const CloudServiceConfig config = DefaultServiceConfig().cloud;
    for (int i = 0; i < 50; ++i) {
        const std::string challenge = sandbox::NewChallenge();
        ASSERT_GE(challenge.size(), 15u);
        const auto answer = ChallengeAnswer(challenge, config);
        ASSERT_TRUE(answer) << challenge;
        EXPECT_TRUE(sandbox::VerifyChallengeAnswer(challenge, *answer, config)) << challenge;
    }
}

TEST(ChallengeCheck, SandboxDecoderRefusesWrongAnswers) {
    const CloudServiceConfig config = DefaultServiceConfig().cloud;
    const std::string challenge = "Ab3dEf7hJk9mNp2";
    // A constant filler keeps the letters the same on every run, so the altered copy below differs
    // in exactly one place.
    const std::string letters = *ChallengeLetters(challenge, config, [] { return 3; });
    std::string flipped = letters;
    // The replacement must differ from the present letter: 'a' becomes 'b', and anything else
    // becomes 'a'.
    flipped[5] = flipped[5] == 'a' ? 'b' : 'a';
    CloudServiceConfig otherKey = config;
    otherKey.answerKey = "other!!1";

    EXPECT_TRUE(sandbox::VerifyChallengeAnswer(challenge, DesEncryptStr(letters, config.answerKey),
                                               config));
    EXPECT_FALSE(sandbox::VerifyChallengeAnswer(challenge, DesEncryptStr(flipped, config.answerKey),
                                                config));
    EXPECT_FALSE(sandbox::VerifyChallengeAnswer("Ab3dEf7hJk9mNp3",
                                                *ChallengeAnswer(challenge, config), config));
    EXPECT_FALSE(
        sandbox::VerifyChallengeAnswer(challenge, *ChallengeAnswer(challenge, otherKey), config));
    EXPECT_FALSE(sandbox::VerifyChallengeAnswer(challenge, "", config));
}

}  // namespace
}  // namespace tillora
