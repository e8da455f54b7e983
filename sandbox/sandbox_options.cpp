/*
 * Turns the command line into SandboxOptions. Words are read in pairs of option and value, and
 * only the help words stand alone. The first bad pair ends parsing through Fail, with usage on
 * stderr and exit code 2, while help goes to stdout with code 0. Port options are recognised by
 * the names in DefaultPorts, which also feed the usage text.
 */
#include "sandbox/sandbox_options.h"

#include <charconv>
#include <iostream>

namespace tillora::sandbox {
namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: tillora-sandbox [--data DIR] [--host ADDR] [--NAME-port N ...]\n"
           "                       [--account USER:PASSWORD ...] [--write-services APPDIR]\n\n"
           "Local stand-ins for the pay and account servers. Ports (0 = any free port):\n";
    for (const auto& [name, port] : DefaultPorts()) {
        out << "  --" << name << "-port N   (default " << port << ")\n";
    }
    out << "--write-services APPDIR writes APPDIR/services.ini once every port listens.\n"
           "--cloud-offer none|socket|http, --cloud-package ZIP, --cloud-http-rate BYTES_PER_S\n"
           "    choose the cloud server's answer to an update query (default none).\n"
           "See sandbox/README.md for the payment outcome rules and the demo accounts.\n";
}

std::optional<int> ParsePort(const std::string& text) {
    int port = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The whole text must be a number, so "80a" is refused; "-5" parses but fails the range test.
    if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

OptionsParse Fail(const std::string& message) {
    std::cerr << "tillora-sandbox: " << message << "\n\n";
    PrintUsage(std::cerr);
    return {std::nullopt, 2};
}

}  // namespace

// The names serve as keys elsewhere: PayService looks up "pay-https" and "pay-http" with at(),
// which throws if one is renamed only here.
std::map<std::string, int> DefaultPorts() {
    return {{"pay-https", 8443},     {"pay-http", 8080}, {"account-http", 8081},
            {"account-https", 8444}, {"cloud", 8033},    {"cloud-http", 8082}};
}

OptionsParse ParseSandboxOptions(const std::vector<std::string>& args) {
    SandboxOptions options;
    options.ports = DefaultPorts();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h") {
            PrintUsage(std::cout);
            return {std::nullopt, 0};
        }
        // Tested before the option is looked at, so an unknown word at the very end is reported as
        // missing its value.
        if (i + 1 >= args.size()) return Fail("missing value after " + word);
        // The next word is taken as the value whatever it looks like: "--data --host" sets the
        // folder to "--host".
        const std::string& value = args[++i];
        if (word == "--data") {
            options.dataDir = value;
        } else if (word == "--host") {
            options.host = value;
        } else if (word == "--write-services") {
            options.writeServicesDir = value;
        } else if (word == "--account") {
            const auto colon = value.find(':');
            // The user must not be empty, but the password may be: "bob:" is accepted.
            if (colon == std::string::npos || colon == 0)
                return Fail("--account needs USER:PASSWORD");
            options.accounts.push_back({value.substr(0, colon), value.substr(colon + 1)});
        } else if (word.size() > 7 && word.rfind("--", 0) == 0 &&
                   word.compare(word.size() - 5, 5, "-port") == 0 &&
                   options.ports.count(word.substr(2, word.size() - 7))) {
            const auto port = ParsePort(value);
            if (!port) return Fail("bad port: " + value);
            // Cuts off "--" and "-port", 7 characters in all: "--pay-http-port" has 15, which
            // leaves the 8 of "pay-http".
            options.ports[word.substr(2, word.size() - 7)] = *port;
        } else if (word.rfind("--cloud-", 0) == 0) {
            // This branch must stay behind the port branch, or "--cloud-port" would land here as a
            // cloud option. Names are stored unchecked, "--cloud-offer" as "offer".
            options.cloud[word.substr(8)] = value;
        } else {
            return Fail("unknown option: " + word);
        }
    }
    return {options, 0};
}

}  // namespace tillora::sandbox
