#pragma once

#include <string>

namespace tillora::sandbox {

// The sandbox's TLS files in DATA/tls: a local CA (the app trusts it through
// [pay] CaFile) and a server certificate it signed for 127.0.0.1, ::1 and
// localhost.
struct TlsFiles {
    std::string caCert;
    std::string serverCert;
    std::string serverKey;
};

// Creates the files on first start (EC P-256 keys, ten years); later starts
// reuse them. "OK" or the error.
std::string EnsureTlsFiles(const std::string& dataDir, TlsFiles& files);

}  // namespace tillora::sandbox
