/*
 * Keeps a list of faults that tests arm and that pay requests use up. Arm checks mode, count and
 * ms before it appends anything, so a refused form changes nothing. Take hands the first matching
 * entry to a request. Both hold the same mutex, because arming and pay requests may run on
 * different threads.
 */
#include "sandbox/pay_faults.h"

#include <charconv>

namespace tillora::sandbox {
namespace {

std::optional<PayFault::Mode> ModeNamed(const std::string& name) {
    static const std::pair<const char*, PayFault::Mode> kModes[] = {
        {"stall", PayFault::Mode::Stall},
        {"drop-before", PayFault::Mode::DropBefore},
        {"drop-after", PayFault::Mode::DropAfter},
        {"http500", PayFault::Mode::Http500},
        {"truncated", PayFault::Mode::Truncated},
        {"invalid", PayFault::Mode::Invalid},
        {"no-such-trade", PayFault::Mode::NoSuchTrade},
    };
    for (const auto& [text, mode] : kModes) {
        if (name == text) return mode;
    }
    return std::nullopt;
}

std::string Param(const httplib::Params& form, const std::string& name) {
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// A whole number within [low, high], or `fallback` when the field is absent.
std::optional<int> NumberParam(const httplib::Params& form, const std::string& name, int fallback,
                               int low, int high) {
    const std::string text = Param(form, name);
    if (text.empty()) return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `end` must reach the last character, so "5x" is refused instead of being read as 5. A number
    // too large for int arrives as an error code.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string PayFaults::Arm(const httplib::Params& form) {
    const std::string modeName = Param(form, "mode");
    std::lock_guard lock(mutex_);
    // "clear" is not in the mode table, so it has to be handled before ModeNamed would refuse it.
    if (modeName == "clear") {
        armed_.clear();
        return "OK";
    }
    const std::optional<PayFault::Mode> mode = ModeNamed(modeName);
    if (!mode) return "unknown mode: " + modeName;
    const std::optional<int> count = NumberParam(form, "count", 1, 1, 1000);
    const std::optional<int> ms = NumberParam(form, "ms", 0, 0, 600000);
    if (!count || !ms) return "count must be 1..1000 and ms 0..600000";
    armed_.push_back({*mode, Param(form, "command"), *count, *ms});
    return "OK";
}

std::optional<PayFault> PayFaults::Take(const std::string& command) {
    std::lock_guard lock(mutex_);
    // Entries are tried in the order they were armed, so an older fault for any command goes
    // before a newer one for this command.
    for (auto it = armed_.begin(); it != armed_.end(); ++it) {
        if (!it->command.empty() && it->command != command) continue;
        // Copied first, because the erase below destroys the entry. A fault armed with count 2 is
        // returned twice and is gone after the second time.
        PayFault fault = *it;
        if (--it->count == 0) armed_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void DropConnection(httplib::Response& response) {
    // A provider that gives up before the first byte makes the server close
    // the connection with the body owed.
    response.set_content_provider(1, "text/xml",
                                  [](size_t, size_t, httplib::DataSink&) { return false; });
}

}  // namespace tillora::sandbox
