/*
 * Plays the server in one update conversation over a connected socket, blocking on a single client
 * until it leaves or breaks the protocol. Wire turns the byte stream into numbers and texts, Login
 * runs the fixed opening, login and challenge exchange on it, and ServeCloudSession then answers
 * queries from the CloudOffer in a loop. A failed read comes back as nullopt and ends the session.
 * The outcome of the challenge travels from Login to the loop in the answered flag, since a wrong
 * answer is refused only at the first query.
 */
#include "sandbox/cloud_session.h"

#include <sys/socket.h>

#include <cstring>
#include <optional>

#include "encoding/des_cipher.h"
#include "encoding/digest.h"
#include "encoding/gbk.h"
#include "sandbox/cloud_challenge_check.h"
#include "sandbox/request_log.h"
#include "util/text_utils.h"

namespace tillora::sandbox {
namespace {

// Upper limit for a length prefix, 1048576 bytes, checked before the buffer is allocated so that a
// garbled length can't demand gigabytes.
constexpr std::int32_t kMaxText = 1024 * 1024;

// The server's side of the wire: big-endian Int32 and length-prefixed texts.
class Wire {
public:
    explicit Wire(int fd) : fd_(fd) {}

    // recv may deliver fewer bytes than asked, so this loops until size is reached. A closed
    // connection (0) and an error (-1) both give false, and a size of 0 succeeds without touching
    // the socket.
    bool Read(char* data, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(fd_, data + got, size - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::optional<std::int32_t> Int32() {
        unsigned char b[4];
        if (!Read(reinterpret_cast<char*>(b), 4)) return std::nullopt;
        // The shifts are done unsigned because a first byte of 128 or more reaches the sign bit.
        // The bytes 0, 0, 0, 26 give 26.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) << 24 |
                                         static_cast<std::uint32_t>(b[1]) << 16 |
                                         static_cast<std::uint32_t>(b[2]) << 8 | b[3]);
    }
    std::optional<std::string> Text() {
        const auto n = Int32();
        if (!n || *n < 0 || *n > kMaxText) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(*n), '\0');
        if (!Read(bytes.data(), bytes.size())) return std::nullopt;
        return bytes;
    }
    // Gives up silently when the peer is gone; callers learn of it only through a later read.
    // MSG_NOSIGNAL keeps such a write from raising SIGPIPE.
    void Send(std::string_view bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    void SendInt32(std::int32_t value) {
        const auto u = static_cast<std::uint32_t>(value);
        const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 8), static_cast<char>(u)};
        Send(std::string_view(b, 4));
    }
    // The prefix counts bytes, not characters, so Chinese text has to be converted to GBK before
    // it comes here.
    void SendText(const std::string& bytes) {
        SendInt32(static_cast<std::int32_t>(bytes.size()));
        Send(bytes);
    }

private:
    int fd_;
};

void Log(const std::string& peer, const std::string& text) {
    LogLine("cloud " + peer + " " + text);
}

// Opening and login; true when the client may go on to its commands.
bool Login(Wire& wire, const std::string& peer, const CloudSandboxConfig& config, bool& answered) {
    const auto open = wire.Int32();
    const auto clientId = wire.Int32();
    if (!open || *open != 2 || !clientId) return false;
    if (static_cast<std::uint32_t>(*clientId) != config.shared.clientId) {
        Log(peer, "opening refused: unknown client number");
        wire.SendInt32(7);
        return false;
    }
    wire.SendInt32(3);

    const auto command = wire.Int32();
    const auto login = wire.Text();
    if (!command || *command != 4 || !login) return false;
    // Only what follows the four characters of the prefix is decrypted. A login without the prefix
    // leaves line empty and goes through the same marker check.
    const std::string line = login->rfind("DES\t", 0) == 0
                                 ? DesDecryptStr(login->substr(4), config.shared.loginKey)
                                 : std::string();
    if (GetSplitStr(line, '\t', 3) != config.shared.loginMarker) {
        Log(peer, "login refused: bad login line");
        wire.SendText(Utf8ToGbk("ERR\t登录验证失败"));
        return false;
    }
    const std::string challenge = NewChallenge();
    // The challenge starts at byte 20 of the reply: 3 bytes for OK and its tab, 16 hex digits of
    // the challenge's MD5, and 1 more tab.
    wire.SendText("OK\t" + Md5HexStr(challenge).substr(0, 16) + '\t' + challenge);
    const auto answer = wire.Text();
    if (!answer) return false;
    answered = VerifyChallengeAnswer(challenge, *answer, config.shared);
    Log(peer, std::string("login of ") + GbkToUtf8(GetSplitStr(line, '\t', 0)) +
                  (answered ? ": challenge answered" : ": wrong challenge answer"));
    return true;
}

}  // namespace

void ServeCloudSession(int fd, const std::string& peer, const CloudSandboxConfig& config,
                       const CloudOffer& offer) {
    Wire wire(fd);
    bool answered = false;
    if (!Login(wire, peer, config, answered)) return;
    for (;;) {
        const auto command = wire.Int32();
        if (!command) return;
        // The layout after an unknown number can't be known, so the session ends instead of
        // guessing where the next command starts.
        if (*command != 25 && *command != 26) {
            Log(peer, "unknown command " + std::to_string(*command));
            wire.SendInt32(1);
            wire.SendText(Utf8ToGbk("未知命令"));
            return;
        }
        const auto query = wire.Text();
        if (!query) return;
        if (!answered) {
            wire.SendInt32(1);
            wire.SendText(Utf8ToGbk("客户端验证失败！"));
            return;
        }
        const bool httpAllowed = GetSplitStr(*query, '\t', 3) == "http";
        const std::string account = GetSplitStr(*query, '\t', 0);
        // The offer decides before the command does: with kNone a query and a download both get 5.
        // With kHttp, a query whose field 3 is not "http" gets 25 and can fetch the package with
        // command 26.
        if (offer.mode == CloudOffer::Mode::kNone) {
            Log(peer, "query " + std::to_string(*command) + " of " + account + ": no update (5)");
            wire.SendInt32(5);
        } else if (*command == 25 && offer.mode == CloudOffer::Mode::kHttp && httpAllowed) {
            Log(peer, "query of " + account + ": update over HTTP (34)");
            wire.SendInt32(34);
            wire.SendText(offer.httpUrl);
        } else if (*command == 25) {
            Log(peer, "query of " + account + ": update over the connection (25)");
            wire.SendInt32(25);
        } else {
            Log(peer, "download of " + account + ": " + std::to_string(offer.package.size()) +
                          " bytes (26)");
            wire.SendInt32(26);
            wire.SendText(offer.package);
        }
    }
}

}  // namespace tillora::sandbox
