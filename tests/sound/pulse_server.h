#pragma once

#include <sys/types.h>
#include <string>

namespace tillora::test {

// A private PulseAudio daemon for one test: only a null sink
// ("tillora_null") and a native socket in a temporary runtime folder. Sets
// PULSE_SERVER so that this process plays to it.
class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Empty when the daemon answers, else why it does not.
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::string error_;
    pid_t pid_ = -1;
};

// Records the null sink's monitor as raw 16-bit mono samples at 22050 Hz
// (parec) from construction until Stop.
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& rawFile);
    ~SinkRecorder() { Stop(); }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Ends the recording and returns the root mean square of its samples.
    double Stop();

private:
    std::string file_;
    pid_t pid_ = -1;
};

}  // namespace tillora::test
