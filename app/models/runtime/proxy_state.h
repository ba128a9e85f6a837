#pragma once

#include <string>
#include <vector>

namespace quenzit {

// The value that decides whether the system proxy is set.
struct ProxyState {
    bool isStart = false; // connected (or its kernel restarting), and not paused on Wi-Fi
    bool systemProxy = false;
    std::vector<std::string> bassDomain; // the bypass list, in its stored order
    int port = 0; // the mixed port

    bool operator==(const ProxyState&) const = default;
};

std::string toString(const ProxyState& state);

} // namespace quenzit
