/*
 * Signs ZIP packages and checks their signatures, with OpenSSL doing the Ed25519 work. Signing and
 * checking both locate the end record with FindEocd and take the bytes before its comment-length
 * field as the message, because that field and the comment change when the signature is put in.
 * Private keys are handled as PEM text, public keys as Base64 of the raw bytes. The OpenSSL
 * objects sit in unique_ptrs, so the early returns free them.
 */
#include "cloud/package_signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdint>
#include <memory>

#include "encoding/base64.h"

namespace tillora {
namespace {

// Size of the end record without its comment. The two-byte comment length at offset 20 is its last
// field, hence 20 + 2 = 22.
constexpr std::size_t kEocdSize = 22;
constexpr std::size_t kCommentLengthOffset = 20;
constexpr std::size_t kSignatureSize = 64;
constexpr std::size_t kPublicKeySize = 32;

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Offset of the end-of-central-directory record whose comment ends the file.
std::optional<std::size_t> FindEocd(std::string_view zip) {
    if (zip.size() < kEocdSize) return std::nullopt;
    // The comment length has 16 bits, so the record cannot start more than 65535 bytes before the
    // last possible place.
    const std::size_t lowest =
        zip.size() > kEocdSize + 0xFFFF ? zip.size() - kEocdSize - 0xFFFF : 0;
    // The index starts one too high because the test lowers it before use. In a 100-byte file it
    // starts at 79, and 78 down to 0 are tried without the unsigned value wrapping inside the
    // loop.
    for (std::size_t at = zip.size() - kEocdSize + 1; at-- > lowest;) {
        if (zip.compare(at, 4, "PK\x05\x06") != 0) continue;
        const auto lo = static_cast<unsigned char>(zip[at + kCommentLengthOffset]);
        const auto hi = static_cast<unsigned char>(zip[at + kCommentLengthOffset + 1]);
        // The marker bytes can also occur inside a comment or entry data, so a match counts only
        // if its comment ends exactly at the end of the file. The length is stored low byte first:
        // 0x2C, 0x01 means 300.
        if (at + kEocdSize + (lo | hi << 8) == zip.size()) return at;
    }
    return std::nullopt;
}

Pkey ReadPrivateKey(const std::string& pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // Other key types are refused here because the callers rely on Ed25519's fixed 32-byte public
    // key and 64-byte signature.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

std::optional<std::string> RawPublicKey(EVP_PKEY* key) {
    std::string raw(kPublicKeySize, '\0');
    std::size_t len = raw.size();
    // len goes in as the buffer size and comes back as the number of bytes written, so it is
    // checked again.
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &len) != 1 ||
        len != kPublicKeySize) {
        return std::nullopt;
    }
    return Base64EncodeStr(raw);
}

}  // namespace

std::string SignPackage(std::string& archive, const std::string& privateKeyPem) {
    const auto eocd = FindEocd(archive);
    if (!eocd) return "不是有效的 ZIP 文件";
    const Pkey key = ReadPrivateKey(privateKeyPem);
    if (!key) return "无法读取 Ed25519 私钥";

    // The cut has to come before the message view is taken, and the new comment is appended only
    // after signing, since the view points into the archive's own buffer. An error text from here
    // on means the old comment is gone, so callers use the archive only on OK.
    archive.resize(*eocd + kEocdSize);  // drop the old comment
    const std::string_view message(archive.data(), *eocd + kCommentLengthOffset);
    std::string signature(kSignatureSize, '\0');
    std::size_t sigLen = signature.size();
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; it also needs the whole message in
    // one call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &sigLen,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        return "签名失败";
    }
    const std::string comment = std::string(kPackageSignaturePrefix) + Base64EncodeStr(signature);
    // The length goes in low byte first. The 64 signature bytes make 88 characters of plain
    // Base64, with the 7 of the prefix 95, so the two bytes are 0x5F and 0.
    archive[*eocd + kCommentLengthOffset] = static_cast<char>(comment.size() & 0xFF);
    archive[*eocd + kCommentLengthOffset + 1] = static_cast<char>(comment.size() >> 8);
    archive += comment;
    return "OK";
}

bool VerifyPackageSignature(std::string_view archive, const std::string& publicKeyBase64) {
    const std::string rawKey = Base64DecodeStr(publicKeyBase64);
    if (rawKey.size() != kPublicKeySize) return false;
    const auto eocd = FindEocd(archive);
    if (!eocd) return false;
    const std::string_view comment = archive.substr(*eocd + kEocdSize);
    // substr shortens to what is there, so a missing or short comment simply compares unequal.
    if (comment.substr(0, kPackageSignaturePrefix.size()) != kPackageSignaturePrefix) return false;
    const std::string signature = Base64DecodeStr(comment.substr(kPackageSignaturePrefix.size()));
    if (signature.size() != kSignatureSize) return false;

    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(rawKey.data()),
                                         rawKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // This range must stay the same as in SignPackage, or no signed package would verify.
    const std::string_view message = archive.substr(0, *eocd + kCommentLengthOffset);
    // OpenSSL returns 0 for a wrong signature and may return a negative value for other errors, so
    // only 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

UpdateSigningKey GenerateUpdateSigningKey() {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    // An empty result is the sign of failure; NewKey tests privateKeyPem for it.
    if (!key) return {};
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr) != 1) {
        return {};
    }
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    UpdateSigningKey out;
    // The data still belongs to the BIO, so it is copied before the BIO is freed on return.
    out.privateKeyPem.assign(data, static_cast<std::size_t>(len));
    out.publicKeyBase64 = RawPublicKey(key.get()).value_or("");
    return out;
}

std::optional<std::string> PublicKeyOfPem(const std::string& privateKeyPem) {
    const Pkey key = ReadPrivateKey(privateKeyPem);
    if (!key) return std::nullopt;
    return RawPublicKey(key.get());
}

}  // namespace tillora
