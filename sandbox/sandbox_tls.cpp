#include "sandbox/sandbox_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace tillora::sandbox {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long kTenYears = 10L * 365 * 24 * 3600;

Key NewKey() {
    return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `commonName`, signed by `issuerKey` (itself
// when `issuer` is null).
Cert NewCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    Cert cert(X509_new(), &X509_free);
    if (!cert) return cert;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    X509_set_version(cert.get(), 2);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kTenYears);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tillora Sandbox"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert.get(), signer, NID_subject_alt_name,
                          "IP:127.0.0.1,IP:::1,DNS:localhost");
    }
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) cert.reset();
    return cert;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
    // Private keys are readable by the owner only.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

bool WriteCert(const std::string& path, X509* cert) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    return file && PEM_write_X509(file.get(), cert) == 1;
}

}  // namespace

std::string EnsureTlsFiles(const std::string& dataDir, TlsFiles& files) {
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "tls";
    files.caCert = std::filesystem::absolute(folder / "ca.pem").string();
    files.serverCert = std::filesystem::absolute(folder / "server.pem").string();
    files.serverKey = std::filesystem::absolute(folder / "server.key").string();
    if (std::filesystem::exists(files.caCert) && std::filesystem::exists(files.serverCert) &&
        std::filesystem::exists(files.serverKey)) {
        return "OK";
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();

    const Key caKey = NewKey();
    const Key serverKey = NewKey();
    if (!caKey || !serverKey) return "cannot generate TLS keys";
    const Cert ca = NewCert(caKey.get(), "Tillora Sandbox Local CA", nullptr, caKey.get(), true);
    if (!ca) return "cannot create the sandbox CA certificate";
    const Cert server = NewCert(serverKey.get(), "localhost", ca.get(), caKey.get(), false);
    if (!server) return "cannot create the sandbox server certificate";
    if (!WriteKey((folder / "ca.key").string(), caKey.get()) ||
        !WriteKey(files.serverKey, serverKey.get()) || !WriteCert(files.caCert, ca.get()) ||
        !WriteCert(files.serverCert, server.get())) {
        return "cannot write the TLS files in " + folder.string();
    }
    return "OK";
}

}  // namespace tillora::sandbox
