#include "cloud/challenge_answer.h"

#include <gtest/gtest.h>

#include "encoding/des_cipher.h"

namespace tillora {
namespace {

FillerDigits Cycle(std::vector<int> digits) {
    auto next = std::make_shared<std::size_t>(0);
    return [digits, next] { return digits[(*next)++ % digits.size()]; };
}

// Computed independently from the algorithm's description with the build
// defaults of the squares and the CRC start.
TEST(ChallengeAnswer, FixedVectorsWithFixedFiller) {
    const CloudServiceConfig config = DefaultServiceConfig().cloud;
    EXPECT_EQ(ChallengeLetters("Ab3dEf7hJk9mNp2", config, Cycle({0, 1, 2, 3, 4, 5})),
              "3nzbfgjkde0mp8cul1726ufhrxdu0h786wa1jqce0g3qcuatjn6ulv7qie0v386bs");
    EXPECT_EQ(ChallengeLetters("q8Zr2Lm5Xc0Vb7Nw1Ty", config, Cycle({5})),
              "1mvggvvtvtttmvhv1hhtgvh1hmv1m11tvmtggttggv1vgv1gv1hthhgggv1mvg1tthgmghvm1");
}

TEST(ChallengeAnswer, IsTheLettersEncryptedUnderTheAnswerKey) {
    const CloudServiceConfig config = DefaultServiceConfig().cloud;
    const auto answer = ChallengeAnswer("Ab3dEf7hJk9mNp2", config, Cycle({0, 1, 2, 3, 4, 5}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(DesDecryptStr(*answer, config.answerKey),
              "3nzbfgjkde0mp8cul1726ufhrxdu0h786wa1jqce0g3qcuatjn6ulv7qie0v386bs");
}

TEST(ChallengeAnswer, RefusesChallengesItCannotAnswer) {
    const CloudServiceConfig config = DefaultServiceConfig().cloud;
    EXPECT_FALSE(ChallengeAnswer("abc def ghi jkl mno", config));  // blanks
    EXPECT_FALSE(ChallengeAnswer(std::string(120, 'a'), config));  // length prefix overflows
    // Short challenges are answered; swaps beyond their end are skipped.
    EXPECT_TRUE(ChallengeAnswer("abc", config));
}

}  // namespace
}  // namespace tillora
