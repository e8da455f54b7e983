#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

namespace tillora::test {

// A virtual serial cable for one test: socat joins two pseudo-terminals
// reachable at the links `first` and `second`. Stop and Start again pull the
// cable and plug it back in (new terminals behind the same links).
class PtyPair {
public:
    PtyPair(std::string first, std::string second);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Empty when both links are there; otherwise why not.
    std::string Start();
    void Stop();

    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }

private:
    std::string first_;
    std::string second_;
    pid_t pid_ = -1;
};

// The test's own end of a cable, raw and non-blocking: bytes go in and come
// out unchanged.
class PtyEnd {
public:
    explicit PtyEnd(const std::string& path);
    ~PtyEnd();
    PtyEnd(const PtyEnd&) = delete;
    PtyEnd& operator=(const PtyEnd&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Writes every byte (waits while the line is full).
    void Write(std::string_view bytes) const;
    // Whatever has arrived, without waiting.
    std::string ReadAvailable() const;
    // Reads until `count` bytes have come or `timeout` has passed.
    std::string Read(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    int fd_ = -1;
};

// The line speed set on the terminal at `path`, in baud; -1 when it cannot
// be read (a port held exclusively is readable by root only).
int LineSpeed(const std::string& path);

}  // namespace tillora::test
