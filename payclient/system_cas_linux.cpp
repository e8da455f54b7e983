/*
 * Asks curl for its default CA bundle and folder through a handle that makes no transfer, and
 * loads whichever it names into the OpenSSL store.
 */
#include <curl/curl.h>

#include "payclient/system_cas.h"

namespace tillora {

void LoadSystemCas(X509_STORE* store) {
    CURL* probe = curl_easy_init();
    if (!probe) return;
    const char* bundle = nullptr;
    const char* folder = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(probe, CURLINFO_CAPATH, &folder);
    if (bundle) X509_STORE_load_file(store, bundle);
    if (folder) X509_STORE_load_path(store, folder);
    curl_easy_cleanup(probe);
}

}  // namespace tillora
