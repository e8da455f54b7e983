/*
 * Builds the certificate store and TLS session cache and attaches them to curl handles.
 * SharedTlsTrust creates or reuses one TlsTrust under a mutex; UseTlsTrust then points a handle at
 * it, and OnSslContext hands the store to the SSL context when curl sets one up. The session cache
 * is shared through curl's share interface, whose lock callbacks use the mutexes inside TlsTrust.
 */
#include "payclient/tls_trust.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <array>
#include <mutex>

#include "payclient/system_cas.h"
#include "util/file_read.h"

namespace tillora {

class TlsTrust {
public:
    // Takes ownership of the store, which the destructor frees. If curl_share_init fails, share()
    // stays null and transfers run without the shared session cache.
    TlsTrust(X509_STORE* store, std::string caFile)
        : store_(store), caFile_(std::move(caFile)), share_(curl_share_init()) {
        if (!share_) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~TlsTrust() {
        // Cleanup may call the lock callbacks, so it runs in the destructor body, while mutexes_
        // still exists.
        if (share_) curl_share_cleanup(share_);
        X509_STORE_free(store_);
    }
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    X509_STORE* store() const { return store_; }
    CURLSH* share() const { return share_; }
    const std::string& caFile() const { return caFile_; }

private:
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<TlsTrust*>(user)->mutexes_[Slot(data)].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<TlsTrust*>(user)->mutexes_[Slot(data)].unlock();
    }
    static std::size_t Slot(curl_lock_data data) {
        return static_cast<std::size_t>(data) % CURL_LOCK_DATA_LAST;
    }

    X509_STORE* store_;
    std::string caFile_;
    CURLSH* share_;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

namespace {

bool AddCaFile(X509_STORE* store, const std::string& caFile) {
    // Read through the program's file layer: a narrow fopen takes no UTF-8
    // path on Windows.
    std::string pem;
    std::string error;
    if (!ReadFileBytes(caFile, pem, error)) return false;
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return false;
    int added = 0;
    // Reading stops at the end of the data or at a block that does not parse; one added
    // certificate is enough for success.
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        X509_free(cert);
    }
    BIO_free(bio);
    return added > 0;
}

CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    auto* trust = static_cast<TlsTrust*>(user);
    // The set1 call takes a reference of its own, so freeing the SSL context leaves the shared
    // store alive.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), trust->store());
    return CURLE_OK;
}

}  // namespace

TlsTrustLoad SharedTlsTrust(const std::string& caFile) {
    static std::mutex mutex;
    static std::shared_ptr<TlsTrust> current;
    std::lock_guard lock(mutex);
    // The path is compared, not the file's content. Only the latest trust is cached; an earlier
    // one lives on while a caller holds its shared_ptr.
    if (current && current->caFile() == caFile) return {current, {}};

    X509_STORE* store = X509_STORE_new();
    if (!store) return {nullptr, "无法创建证书库"};
    // The flags libcurl sets on the store it fills itself, so verification
    // stays exactly as before.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    LoadSystemCas(store);
    if (!caFile.empty() && !AddCaFile(store, caFile)) {
        // Ownership has not passed to a TlsTrust yet, and current keeps its previous value.
        X509_STORE_free(store);
        return {nullptr, "无法读取 CA 证书文件：" + caFile};
    }
    current = std::make_shared<TlsTrust>(store, caFile);
    return {current, {}};
}

void UseTlsTrust(CURL* curl, TlsTrust& trust) {
    // The store replaces the one libcurl would build on every handshake.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &trust);
    if (trust.share()) curl_easy_setopt(curl, CURLOPT_SHARE, trust.share());
}

}  // namespace tillora
