#pragma once

#include "kernel_hub.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quenzit::helper {

// One request as the routes see it, free of the HTTP library.
struct HelperRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::optional<std::string> contentType;
    std::string body;
};

struct HelperReply {
    unsigned status = 200;
    std::string contentType;
    std::string body;

    bool operator==(const HelperReply&) const = default;
};

inline constexpr const char* kTextUtf8 = "text/plain; charset=utf-8";

// The service's four routes and what every other request gets. Besides the routes themselves it
// keeps web pages out (no Origin header, Host must name the loopback listener) and serves the
// kernel routes only to the client application.
class RouteTable {
public:
    // `port` is the listener's port, which the Host header must name.
    RouteTable(KernelHub& hub, std::uint16_t port);

    void setPort(std::uint16_t port) { port_ = port; }

    // `callerIsClient` is asked only for the kernel routes, after the method and path matched.
    HelperReply handle(const HelperRequest& request, const std::function<bool()>& callerIsClient) const;

    // The two halves of `handle`, so a listener can keep the slow half off its network threads.
    // The reply that needs neither the caller's identity nor the kernel (web pages, unknown
    // routes, /ping); nothing for a kernel route.
    std::optional<HelperReply> immediateReply(const HelperRequest& request) const;
    // A kernel route's reply, given whether the caller is the client.
    HelperReply kernelReply(const HelperRequest& request, bool callerIsClient) const;
    // True for the routes whose work may block: starting and stopping the kernel.
    static bool waitsForKernel(const HelperRequest& request);

private:
    bool hostAllowed(const std::optional<std::string>& host) const;

    KernelHub& hub_;
    std::uint16_t port_;
};

// True when `value` is a well-formed media type "application/json" in any letter case, with or
// without parameters.
bool isJsonContentType(const std::string& value);

} // namespace quenzit::helper
