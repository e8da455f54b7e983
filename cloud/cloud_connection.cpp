/*
 * Speaks the cloud protocol over one socket: 32-bit numbers for commands and replies, and texts
 * sent as a byte count followed by GBK bytes. A login must come first; the update query then ends
 * in a download over the same socket, a download by HTTP, or a message from the server. Failed
 * reads travel as CloudError and become status texts in ConnectAndLogin and CheckUpdate. The host
 * and port of the last login attempt are kept, so that SendCommand can log in again by itself.
 */
#include "cloud/cloud_connection.h"

#include <filesystem>

#include "encoding/des_cipher.h"
#include "encoding/gbk.h"
#include "util/file_path.h"
#include "util/system_info.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr const char* kConnectFailed = "连接到服务器失败,请检查网络连接！";
constexpr const char* kCommandFailed = "连接到服务器失败，请检查网络连接！";
constexpr const char* kReadFailed = "接收服务器数据失败！";
constexpr const char* kTextTooLong = "服务器数据长度超出限制！";
constexpr const char* kBadChallenge = "服务器验证码无效！";

void RemoveIfExists(const std::string& path) {
    std::error_code ec;
    // The error code overload keeps a file that is missing or cannot be removed from throwing; the
    // result is ignored.
    std::filesystem::remove(FilePath(path), ec);
}

std::string QueryText(long accountNo, const std::string& productCode, const std::string& version,
                      bool http) {
    std::string text = std::to_string(accountNo) + '\t' + productCode + '\t' + version;
    if (http) text += "\thttp";
    return text;
}

}  // namespace

CloudConnection::CloudConnection(CloudServiceConfig config, UpdateTarget target,
                                 UpdateDownloader& downloader, SocketConnector connector,
                                 FillerDigits filler)
    : SocketClient(std::move(connector)),
      config_(std::move(config)),
      target_(std::move(target)),
      downloader_(downloader),
      filler_(std::move(filler)) {}

void CloudConnection::SendText(const std::string& text) {
    // The conversion comes before the count because the prefix counts GBK bytes: two Chinese
    // characters take 6 bytes in UTF-8 but 4 in GBK.
    const std::string bytes = Utf8ToGbk(text);
    // A failed send shows up as a failed read of the answer.
    if (SendInt32(static_cast<std::int32_t>(bytes.size())) == 4) SendBytes(bytes);
}

std::string CloudConnection::ReadText() {
    const std::int32_t count = ReadInt32();
    // A negative count has to stop here, since the cast to size_t below would turn it into a huge
    // length.
    if (count < 0) throw CloudError(kReadFailed);
    if (count > kMaxTextBytes) {
        // The refused text is still unread on the wire and would be taken for the next reply, so
        // the connection is given up.
        Disconnect();
        throw CloudError(kTextTooLong);
    }
    std::string bytes;
    if (!ReadBytes(static_cast<std::size_t>(count), bytes)) throw CloudError(kReadFailed);
    return GbkToUtf8(bytes);
}

void CloudConnection::Disconnect() {
    Close();
    loggedIn_ = false;
    failed_ = true;
}

std::string CloudConnection::ConnectAndLogin(const std::string& host, int port) {
    const int wantedPort = port == -1 ? port_ : port;
    // An open connection to the same host and port is taken as logged in. That holds because a
    // failed login below closes its socket.
    if (Connected() && host == host_ && wantedPort == port_) return "OK";
    if (Connected()) Disconnect();
    host_ = host;
    port_ = wantedPort;
    loggedIn_ = false;
    std::string error;
    if (!Open(host_, port_, error)) {
        failed_ = true;
        return kConnectFailed;
    }
    std::string status;
    try {
        status = Login();
    } catch (const CloudError& e) {
        status = e.what();
    }
    if (status != "OK") {
        Disconnect();
        return status;
    }
    loggedIn_ = true;
    failed_ = false;
    return "OK";
}

std::string CloudConnection::Login() {
    // These sends go unchecked: when one fails, the read that follows fails too and reports it.
    SendInt32(kCmdOpen);
    SendInt32(static_cast<std::int32_t>(config_.clientId));
    const std::int32_t opening = ReadInt32();
    if (opening != kCmdOpenAccepted) {
        return "连接服务器失败,非法客户端(" + std::to_string(opening) + ")！";
    }
    const std::string line =
        GetComputerNameStr() + '\t' + token_ + '\t' + tag_ + '\t' + config_.loginMarker;
    SendInt32(kCmdLogin);
    SendText("DES\t" + DesEncryptStr(Utf8ToGbk(line), config_.loginKey));
    const std::string reply = ReadText();
    if (reply.substr(0, 2) != "OK") return "ErrRz\t" + reply;
    // Field 0 of the reply is the OK, field 1 the token and field 2 the challenge. Disconnect does
    // not clear the token, so the next login line carries it back to the server.
    token_ = GetSplitStr(reply, '\t', 1);
    const std::string challenge = GetSplitStr(reply, '\t', 2);
    if (!challenge.empty()) {
        const auto answer = ChallengeAnswer(challenge, config_, filler_);
        if (!answer) return kBadChallenge;
        SendText(*answer);
    }
    return "OK";
}

std::string CloudConnection::SendCommand(std::int32_t command) {
    // 4 means that the whole 32-bit number went out. After a failed send, a new login happens only
    // if the socket no longer counts as connected; otherwise ConnectAndLogin returns OK at once
    // and the number is just sent again.
    if (SendInt32(command) == 4) return "OK";
    const std::string status = ConnectAndLogin(host_, port_);
    if (status != "OK") return status;
    if (SendInt32(command) != 4) return kCommandFailed;
    return "OK";
}

std::string CloudConnection::RunDownload(const std::string& cmdLine, long accountNo,
                                         std::uint32_t color) {
    UpdateDownloadRequest request;
    request.cmdLine = cmdLine;
    request.accountNo = accountNo;
    request.bgColor = color;
    // The callback holds this connection, so the downloader must not call it after the connection
    // is gone.
    request.downloadProc = [this](const std::string& mode, const std::string& file,
                                  const TransferProgress& progress) {
        return ReceiveFile(mode, file, progress);
    };
    return downloader_.Run(request);
}

UpdateCheckOutcome CloudConnection::CheckUpdate(bool httpAllowed, long accountNo,
                                                std::uint32_t color, const std::string& version,
                                                const std::string& productCode) {
    UpdateCheckOutcome out;
    const std::string package = target_.appDir + kUpdatePackageName;
    try {
        RemoveIfExists(target_.programFile + ".tmp");
        out.status = SendCommand(kCmdUpdateQuery);
        if (out.status != "OK") return out;
        SendText(QueryText(accountNo, productCode, version, httpAllowed));

        const std::int32_t reply = ReadInt32();
        if (reply == kCmdUpdateQuery) {
            out.status = SendCommand(kCmdDownload);
            if (out.status != "OK") return out;
            // The query is repeated without the HTTP offer, so the download command is complete
            // even if SendCommand had to open a new session for it.
            SendText(QueryText(accountNo, productCode, version, false));
            const std::int32_t answer = ReadInt32();
            if (answer == kCmdDownload) {
                RemoveIfExists(package);
                out.status = RunDownload("doDownZipFile\tNoZip\t" + package, accountNo, color);
                out.downloaded = out.status == "OK";
                // httpFailed stays false on this path, so RunUpdateCheck does not repeat a
                // download that already went over the connection.
                out.installFailed = !out.downloaded && !IsDownloadFailure(out.status);
            } else if (answer == kCmdNothingToDo) {
                out.status = "OK";
            } else {
                out.status = ReadText();
            }
        } else if (reply == kCmdHttpUpdate) {
            const std::string url = ReadText();
            RemoveIfExists(package);
            out.status =
                RunDownload("doDownZipFile\thttp\t" + package + '\t' + url, accountNo, color);
            out.downloaded = out.status == "OK";
            // Only a package that never came is fetched again over the connection.
            out.httpFailed = !out.downloaded && IsDownloadFailure(out.status);
            out.installFailed = !out.downloaded && !out.httpFailed;
        } else if (reply == kCmdNothingToDo) {
            out.status = "OK";
        } else {
            out.status = ReadText();
        }
    } catch (const std::exception& e) {
        // The flags are still false when an exception gets here, so a failed read is reported but
        // not retried by RunUpdateCheck.
        out.status = e.what();
    }
    return out;
}

}  // namespace tillora
