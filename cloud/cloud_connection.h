#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "cloud/challenge_answer.h"
#include "cloud/socket_client.h"
#include "cloud/update_download.h"
#include "config/service_config.h"

namespace tillora {

// Command numbers of the cloud protocol.
enum CloudCommand : std::int32_t {
    kCmdOpen = 2,
    kCmdOpenAccepted = 3,
    kCmdLogin = 4,
    kCmdNothingToDo = 5,
    kCmdUpdateQuery = 25,  // also the server's "download over this connection"
    kCmdDownload = 26,     // also the server's "the download follows"
    kCmdHttpUpdate = 34,
};

// Largest text ReadText accepts; a bigger length prefix is refused.
inline constexpr std::int32_t kMaxTextBytes = 1024 * 1024;

// A failed read of the cloud connection, with the status text to report.
class CloudError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpdateCheckOutcome {
    std::string status;  // "OK" or the message
    bool downloaded = false;
    bool httpFailed = false;     // the HTTP download brought no package
    bool installFailed = false;  // a package arrived but was refused or not installed
};

// Where an update lands and what it replaces.
struct UpdateTarget {
    std::string appDir;       // program folder with trailing delimiter
    std::string programFile;  // the program file to replace, full path
};

// The cloud client: opening, login with the challenge answer, one
// reconnection for a command that cannot be sent, and the update query.
// Texts are UTF-8 here and GBK on the wire.
class CloudConnection : public SocketClient {
public:
    CloudConnection(CloudServiceConfig config, UpdateTarget target, UpdateDownloader& downloader,
                    SocketConnector connector = TcpConnector(),
                    FillerDigits filler = RandomFillerDigits());

    void SendText(const std::string& text);
    // Throws CloudError when the text cannot be read or is too long.
    std::string ReadText();

    // Port -1 keeps the current port. "OK" or the message.
    std::string ConnectAndLogin(const std::string& host, int port);
    // Sends a command number, reconnecting once when it cannot be sent.
    std::string SendCommand(std::int32_t command);

    UpdateCheckOutcome CheckUpdate(bool httpAllowed, long accountNo, std::uint32_t color,
                                   const std::string& version, const std::string& productCode);

    void Disconnect();
    bool LoggedIn() const { return loggedIn_; }
    bool Failed() const { return failed_; }
    const std::string& Token() const { return token_; }

private:
    std::string Login();
    std::string RunDownload(const std::string& cmdLine, long accountNo, std::uint32_t color);

    CloudServiceConfig config_;
    UpdateTarget target_;
    UpdateDownloader& downloader_;
    FillerDigits filler_;
    std::string host_;
    int port_ = 0;
    bool loggedIn_ = false;
    bool failed_ = false;
    std::string token_;
    std::string tag_;  // sent in the login line; always empty
};

}  // namespace tillora
