/*
 * Gives the fuzz targets a throwaway program folder and a small HTTP server on loopback. The
 * folder is made on the first request, registered as the program path and removed at exit. The
 * server runs on a detached thread and shares the reply body with the fuzzing thread under a
 * mutex, so a body has to be set before the request that should receive it.
 */
#include "fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "config/service_config.h"
#include "util/app_path.h"

namespace tillora::fuzz {
namespace {

std::mutex bodyMutex;
std::string currentBody;

}  // namespace

// The text counts only on the first call; later calls return the same folder whatever they pass.
const std::string& FuzzAppDir(const std::string& servicesIni) {
    static const std::string dir = [&] {
        // Memory-backed when possible: markers and journals are flushed to disk.
        char shm[] = "/dev/shm/tillora-fuzz-XXXXXX";
        char tmp[] = "/tmp/tillora-fuzz-XXXXXX";
        // mkdtemp writes the final name into the array it is given, so the array itself is the
        // folder name on success.
        const char* folder = mkdtemp(shm) ? shm : mkdtemp(tmp);
        const std::string made = folder ? std::string(folder) + "/" : "/tmp/";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the configuration is reloaded below.
        if (!servicesIni.empty()) std::ofstream(made + "services.ini") << servicesIni;
        SetAppPath(made);
        ReloadCurrentServiceConfig();
        // Outlives every static, so the folder can go at the very end.
        static const char* const folderAtExit = strdup(made.c_str());
        // atexit takes a plain function without captures, which is why the folder name is kept in
        // a static.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folderAtExit, ignored);
        });
        return made;
    }();
    return dir;
}

ReplyServer& ReplyServer::Instance() {
    static ReplyServer* server = new ReplyServer();  // lives until exit; its thread too
    return *server;
}

ReplyServer::ReplyServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still zero, so the system picks a free one and getsockname reads
    // it back.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    port_ = ntohs(address.sin_port);
    // The socket is already listening, so a client that connects before the thread runs simply
    // waits in the queue.
    std::thread([this] { Serve(); }).detach();
}

void ReplyServer::SetBody(std::string_view body) {
    std::lock_guard lock(bodyMutex);
    currentBody.assign(body);
}

// Reads the request head and its Content-Length body, then answers.
void ReplyServer::Serve() {
    for (;;) {
        const int client = accept(listenFd_, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        for (;;) {
            const auto head = request.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto at = request.find("Content-Length: ");
                const std::size_t body = at == std::string::npos
                                             ? 0
                                             : std::strtoul(request.c_str() + at + 16, nullptr, 10);
                // The request is complete once the head, its four-byte blank line end and the body
                // are in: a head of 100 bytes with a Content-Length of 20 needs 124.
                if (request.size() >= head + 4 + body) break;
            }
            const ssize_t got = read(client, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        std::string reply;
        {
            // The body is copied under the lock and sent after it is released, so a slow client
            // does not block SetBody.
            std::lock_guard lock(bodyMutex);
            reply = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(currentBody.size()) + "\r\n\r\n" + currentBody;
        }
        for (std::size_t sent = 0; sent < reply.size();) {
            // write may take only part of the reply, so the loop continues from what was sent.
            const ssize_t wrote = write(client, reply.data() + sent, reply.size() - sent);
            if (wrote <= 0) break;
            sent += static_cast<std::size_t>(wrote);
        }
        close(client);
    }
}

}  // namespace tillora::fuzz
