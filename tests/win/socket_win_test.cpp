/*
 * Exercises SocketStream against a real TCP connection inside the test process. Each test starts a
 * LoopbackServer with a small function for the server's side, connects to its port, and checks the
 * data received, the open state and the error text. Server and client run on different threads, so
 * where order matters the test controls it with a promise.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "cloud/socket_stream.h"

namespace tillora {
namespace {

// A one-connection TCP server on 127.0.0.1 and a free port: `serve` runs on
// its own thread with the accepted socket.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(SOCKET)> serve) {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        // The socket is bound and listening before the thread starts, so a client can connect even
        // if accept has not been reached yet.
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        // The port in address is still zero, which makes bind choose a free one; getsockname then
        // writes the chosen port back into address.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "loopback server: " << WSAGetLastError();
        }
        port_ = ntohs(address.sin_port);
        // The thread uses listener_ through this, so the object must stay in place; that is why
        // copying is deleted.
        thread_ = std::thread([this, serve = std::move(serve)] {
            const SOCKET client = ::accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            serve(client);
            ::closesocket(client);
        });
    }
    ~LoopbackServer() {
        ::closesocket(listener_);  // ends a pending accept
        // The join waits for serve to return, so a serve function must not block for ever.
        // WSACleanup has to come after it, when no thread uses sockets any more.
        thread_.join();
        WSACleanup();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }

private:
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
};

std::string ReceiveText(SocketStream& stream) {
    char buffer[64];
    // A closed peer and a timeout both give an empty string here; callers tell them apart with
    // IsOpen().
    return std::string(buffer, stream.Receive(buffer, sizeof buffer));
}

TEST(WinSocket, SendsAndReceivesUntilThePeerCloses) {
    LoopbackServer server([](SOCKET client) {
        char buffer[64];
        const int n = ::recv(client, buffer, sizeof buffer, 0);
        if (n > 0) ::send(client, buffer, n, 0);
    });
    // The text starts out non-empty to prove that a successful connect clears it.
    std::string error = "unset";
    auto stream = ConnectTcp("127.0.0.1", server.Port(), 5000, error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(stream->Send("hello", 5), 5u);
    EXPECT_EQ(ReceiveText(*stream), "hello");
    // The server has echoed once and closed its socket, so this read meets the end of the stream
    // and marks it closed.
    EXPECT_EQ(ReceiveText(*stream), "");
    EXPECT_FALSE(stream->IsOpen());
}

TEST(WinSocket, AReadTimeOutKeepsTheConnectionOpen) {
    std::promise<void> timedOut;
    // std::function needs a copyable callable. A plain future can only be moved, so the lambda
    // holds a shared one.
    LoopbackServer server([waited = timedOut.get_future().share()](SOCKET client) {
        waited.wait();
        ::send(client, "late", 4, 0);
    });
    std::string error;
    // The name may resolve to IPv6 first, while the server listens on IPv4 only. The short limit
    // runs out while the server still holds back its answer.
    auto stream = ConnectTcp("localhost", server.Port(), 300, error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(ReceiveText(*stream), "");
    EXPECT_TRUE(stream->IsOpen());
    // Only now may the server send, so the empty read above cannot have been a race with the data.
    timedOut.set_value();
    EXPECT_EQ(ReceiveText(*stream), "late");
}

TEST(WinSocket, ARefusedConnectionReportsWhy) {
    int port = 0;
    {
        // The server is used only to obtain a port that was free a moment ago; leaving the block
        // closes its listener, so the next connect finds nobody there.
        LoopbackServer closed([](SOCKET) {});
        port = closed.Port();
        std::string error;
        ConnectTcp("127.0.0.1", port, 1000, error);  // lets the server finish
    }
    std::string error;
    EXPECT_EQ(ConnectTcp("127.0.0.1", port, 1000, error), nullptr);
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace tillora
