#pragma once

#include <memory>
#include <string>

typedef void CURL;

namespace tillora {

// The certificate store (the system CAs plus an optional extra CA file) and
// the TLS session cache of the pay transport, built once and kept for the
// life of the process: loading the system bundle costs far more than a
// handshake on loopback. A different CA file gets a store and sessions of its
// own, so a session verified under one trust is never resumed under another.
class TlsTrust;

struct TlsTrustLoad {
    std::shared_ptr<TlsTrust> trust;  // null on failure
    std::string error;                // the message when the CA file cannot be read
};

TlsTrustLoad SharedTlsTrust(const std::string& caFile);

// Makes `curl` verify against the shared store (curl's own CA loading is
// switched off) and resume sessions from the shared cache. `trust` must
// outlive the transfer.
void UseTlsTrust(CURL* curl, TlsTrust& trust);

}  // namespace tillora
