/*
 * Encrypts text with single DES in CBC mode to Base64 and decrypts it again, leaving only the raw
 * block step to OpenSSL. The key, cut or zero-filled to eight bytes, is also the first chaining
 * value. Both directions take the cipher from one process-wide object made on first use, while
 * each call builds its own keyed context and chaining block.
 */
#include "encoding/des_cipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "encoding/base64.h"

namespace tillora {
namespace {

constexpr std::size_t kBlock = 8;
using Block = std::array<unsigned char, kBlock>;

// OpenSSL 3 keeps single DES in the "legacy" provider. A private library
// context keeps that provider out of the rest of the process.
class LegacyDes {
public:
    LegacyDes() {
        ctx_ = OSSL_LIB_CTX_new();
        legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
        // Loading one provider by name turns off OpenSSL's automatic fallback to the default
        // provider, so that one has to be loaded by name as well.
        default_ = OSSL_PROVIDER_load(ctx_, "default");
        cipher_ = EVP_CIPHER_fetch(ctx_, "DES-ECB", nullptr);
        if (cipher_ == nullptr) {
            throw std::runtime_error("OpenSSL legacy provider with DES is not available");
        }
    }
    // The cipher and both providers live inside the library context, so the context is freed last.
    ~LegacyDes() {
        EVP_CIPHER_free(cipher_);
        if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
        if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
        OSSL_LIB_CTX_free(ctx_);
    }
    LegacyDes(const LegacyDes&) = delete;
    LegacyDes& operator=(const LegacyDes&) = delete;

    const EVP_CIPHER* cipher() const { return cipher_; }

private:
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

// The object is built on the first call and kept until the process ends. C++ makes this
// initialisation thread-safe, and if the constructor throws, the next call tries again.
const EVP_CIPHER* DesEcb() {
    static const LegacyDes des;
    return des.cipher();
}

// One raw DES block transform (ECB, no padding); CBC chaining is done here so
// that the chaining, IV and trimming rules stay visible in one place.
class DesBlockCipher {
public:
    DesBlockCipher(std::string_view key, bool encrypt) : ctx_(EVP_CIPHER_CTX_new()) {
        Block k{};
        std::memcpy(k.data(), key.data(), std::min(key.size(), kBlock));
        EVP_CipherInit_ex(ctx_.get(), DesEcb(), nullptr, k.data(), nullptr, encrypt ? 1 : 0);
        // With padding on, OpenSSL would hold back a block when decrypting, and Transform could
        // not return one block for each block given.
        EVP_CIPHER_CTX_set_padding(ctx_.get(), 0);
    }
    Block Transform(const Block& in) {
        Block out{};
        int len = 0;
        EVP_CipherUpdate(ctx_.get(), out.data(), &len, in.data(), static_cast<int>(kBlock));
        return out;
    }

private:
    struct Free {
        void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    };
    std::unique_ptr<EVP_CIPHER_CTX, Free> ctx_;
};

Block KeyBlock(std::string_view key) {
    Block b{};
    std::memcpy(b.data(), key.data(), std::min(key.size(), kBlock));
    return b;
}

Block BlockAt(std::string_view bytes, std::size_t offset) {
    Block b{};
    std::memcpy(b.data(), bytes.data() + offset, kBlock);
    return b;
}

// The cast matters for GBK text: as signed chars, bytes above 127 would be negative and would be
// trimmed too.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string DesEncryptStr(std::string_view plain, std::string_view key) {
    std::string padded(plain);
    // The pad is 1 to 8 bytes and never zero: "abc" gets five bytes of value 5, and a text of
    // exactly eight bytes gets a whole extra block of eights.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    padded.append(pad, static_cast<char>(pad));

    DesBlockCipher des(key, true);
    Block iv = KeyBlock(key);
    std::string out;
    out.reserve(padded.size());
    for (std::size_t off = 0; off < padded.size(); off += kBlock) {
        Block b = BlockAt(padded, off);
        for (std::size_t i = 0; i < kBlock; ++i) b[i] ^= iv[i];
        // The encrypted block is both the output and the value mixed into the next plain block.
        iv = des.Transform(b);
        out.append(reinterpret_cast<const char*>(iv.data()), kBlock);
    }
    return Base64EncodeStr(out);
}

std::string DesDecryptStr(std::string_view base64, std::string_view key) {
    const std::string cipher = Base64DecodeStr(base64);
    // An empty result of the Base64 step passes this check; the loop then does not run and the
    // answer is empty.
    if (cipher.size() % kBlock != 0) return {};

    DesBlockCipher des(key, false);
    Block iv = KeyBlock(key);
    std::string out;
    out.reserve(cipher.size());
    for (std::size_t off = 0; off < cipher.size(); off += kBlock) {
        const Block c = BlockAt(cipher, off);
        Block p = des.Transform(c);
        for (std::size_t i = 0; i < kBlock; ++i) p[i] ^= iv[i];
        out.append(reinterpret_cast<const char*>(p.data()), kBlock);
        // Chaining uses the ciphertext block, not the decrypted one, so c is kept unchanged until
        // here.
        iv = c;
    }
    // Padding bytes have values 1 to 8, so trimming removes them along with real blanks and line
    // breaks at either end: " ab" comes back as "ab".
    std::size_t first = 0;
    std::size_t last = out.size();
    while (first < last && IsTrimmed(out[first])) ++first;
    while (last > first && IsTrimmed(out[last - 1])) --last;
    return out.substr(first, last - first);
}

}  // namespace tillora
