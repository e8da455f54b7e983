/*
 * Copies the certificates of the Windows ROOT store into an OpenSSL store, skipping those OpenSSL
 * cannot parse.
 */
#include <windows.h>
// wincrypt.h needs windows.h before it
#include <wincrypt.h>

#include <openssl/x509.h>

#include "payclient/system_cas.h"

namespace tillora {

void LoadSystemCas(X509_STORE* store) {
    HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
    if (!roots) return;
    PCCERT_CONTEXT context = nullptr;
    // Each call frees the context passed in, so a loop that stopped before null would have to free
    // the last one itself.
    while ((context = CertEnumCertificatesInStore(roots, context)) != nullptr) {
        const unsigned char* der = context->pbCertEncoded;
        X509* cert = d2i_X509(nullptr, &der, static_cast<long>(context->cbCertEncoded));
        if (!cert) continue;
        X509_STORE_add_cert(store, cert);
        X509_free(cert);
    }
    CertCloseStore(roots, 0);
}

}  // namespace tillora
