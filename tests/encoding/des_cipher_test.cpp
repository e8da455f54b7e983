/*
 * Checks DES encryption to Base64 text, and its decryption, against known single-block answers and
 * against OpenSSL's CBC mode, then pins lengths, trimming and the handling of bad input.
 * DesEncryptStr returns Base64, so the tests that compare cipher bytes decode its result first. In
 * both comparisons the key serves as the IV too.
 */
#include "encoding/des_cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <string>

#include "encoding/base64.h"

namespace tillora {
namespace {

// Each pair of digits becomes one byte, so "85E8" gives 0x85 and 0xE8. The vectors have 16 digits
// and yield 8 bytes, one DES block or key.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// The loop runs over the length of a, so b must be at least as long.
std::string Xor(std::string a, const std::string& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
    return a;
}

// Known-answer vectors of FIPS 46-3 DES (single block). With IV = key, the first
// CBC block of plain P ^ K is exactly DES_K(P), which exposes the raw cipher.
TEST(DesCipher, MatchesFips46KnownAnswers) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    };
    for (const Vector& v : vectors) {
        const std::string key = FromHex(v.key);
        // For the first vector the first byte sent is 01 ^ 13 = 12; CBC xors it with the IV byte
        // 13, and 01 reaches the cipher.
        const std::string raw = Base64DecodeStr(DesEncryptStr(Xor(FromHex(v.plain), key), key));
        // Eight plain bytes fill one block and the padding adds a whole second one; only the first
        // is compared.
        ASSERT_EQ(raw.size(), 16U);
        EXPECT_EQ(raw.substr(0, 8), FromHex(v.cipher)) << "key " << v.key;
    }
}

// An independent DES-CBC with PKCS padding: OpenSSL's own CBC mode.
std::string OpenSslDesCbc(const std::string& plain, const std::string& key) {
    // DES belongs to OpenSSL 3's legacy provider, which is not loaded by default. A library
    // context of its own keeps that provider out of the process-wide one.
    OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
    OSSL_PROVIDER* def = OSSL_PROVIDER_load(ctx, "default");
    EVP_CIPHER* cbc = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    EVP_EncryptInit_ex(c, cbc, nullptr, k, k);
    // PKCS padding adds 1 to 8 bytes, so 16 spare bytes are enough.
    std::string out(plain.size() + 16, '\0');
    int n1 = 0;
    int n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    EVP_EncryptUpdate(c, o, &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(c, o + n1, &n2);
    // For 7 plain bytes the update writes 0 and the final step 8; for 8 plain bytes it is 8 and 8.
    out.resize(static_cast<std::size_t>(n1 + n2));
    // Released in reverse order of creation, so nothing outlives the provider or context it came
    // from.
    EVP_CIPHER_CTX_free(c);
    EVP_CIPHER_free(cbc);
    OSSL_PROVIDER_unload(def);
    OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(ctx);
    return out;
}

TEST(DesCipher, AgreesWithIndependentCbcForEveryPadLength) {
    const std::string key = "T1#8v@5k";
    std::string plain;
    for (int n = 0; n <= 33; ++n) {
        EXPECT_EQ(Base64DecodeStr(DesEncryptStr(plain, key)), OpenSslDesCbc(plain, key)) << n;
        plain += static_cast<char>('a' + n % 26);
    }
}

TEST(DesCipher, CiphertextLengthFollowsPadding) {
    const std::string key = "12345678";
    // Padding goes to the next multiple of 8 above the length: 7 bytes become 8, 8 become 16, 16
    // become 24. Base64 then gives 12, 24 and 32 characters, with one = for 8 bytes, two for 16
    // and none for 24.
    const struct {
        std::size_t plainLength;
        std::size_t base64Length;
        const char* tail;
    } cases[] = {{0, 12, "="}, {7, 12, "="}, {8, 24, "=="}, {15, 24, "=="}, {16, 32, ""}};
    for (const auto& c : cases) {
        const std::string out = DesEncryptStr(std::string(c.plainLength, 'x'), key);
        EXPECT_EQ(out.size(), c.base64Length) << c.plainLength;
        EXPECT_TRUE(out.ends_with(c.tail)) << out;
    }
}

TEST(DesCipher, DecryptTrimsControlBytesAndBlanks) {
    const std::string key = "abcdefgh";
    EXPECT_EQ(DesDecryptStr(DesEncryptStr(" \tV\t中文\t \r\n", key), key), "V\t中文");
    EXPECT_EQ(DesDecryptStr(DesEncryptStr("exactly8", key), key), "exactly8");
    EXPECT_EQ(DesDecryptStr(DesEncryptStr("", key), key), "");
}

TEST(DesCipher, DecryptIgnoresTrailingLineBreak) {
    const std::string key = "abcdefgh";
    const std::string cipher = DesEncryptStr("settings text", key);
    EXPECT_EQ(DesDecryptStr(cipher + "\r\n", key), "settings text");
}

TEST(DesCipher, DecryptOfBadInputGivesEmptyOrGarbageWithoutFailing) {
    const std::string key = "abcdefgh";
    EXPECT_EQ(DesDecryptStr(Base64EncodeStr(std::string(12, 'x')), key), "");  // not n*8
    EXPECT_EQ(DesDecryptStr("", key), "");
    const std::string cipher = DesEncryptStr("some secret text", key);
    // A wrong key raises no error; the test only demands that the plain text does not come back.
    EXPECT_NE(DesDecryptStr(cipher, "otherkey"), "some secret text");
}

}  // namespace
}  // namespace tillora
