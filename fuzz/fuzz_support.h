#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tillora::fuzz {

inline std::string_view BytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A program folder of its own (/dev/shm or /tmp) for the run, with the folder's
// services.ini text (may be empty); made once, used as GetAppPath().
const std::string& FuzzAppDir(const std::string& servicesIni = "");

// A loopback HTTP server that answers every request with the body last set.
// Started once for the run; port() is its port.
class ReplyServer {
public:
    static ReplyServer& Instance();
    int port() const { return port_; }
    void SetBody(std::string_view body);

private:
    ReplyServer();
    void Serve();
    int listenFd_ = -1;
    int port_ = 0;
};

}  // namespace tillora::fuzz
