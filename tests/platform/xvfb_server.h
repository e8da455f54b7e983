#pragma once

#include <sys/types.h>

#include <string>

namespace tillora::test {

// A private Xvfb for one test program: started on a free display number,
// which becomes $DISPLAY for the program and the tools it starts.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty on success, else why there is no server (Xvfb not installed...).
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    std::string Start(const std::string& screen = "1024x768x24");
    void Stop();
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace tillora::test
