/*
 * Answers the helper's requests from a fixed table that pairs a method with a first path segment.
 * handle first tries immediateReply, which settles Origin, Host, unmatched routes and ping, and
 * goes on to kernelReply only when that yields nothing. kernelReply checks the caller, matches the
 * route again and calls the hub; a start request also has its content type and body checked before
 * the hub sees it. Both halves use matchRoute, so they agree on what a request means.
 */
#include "route_table.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quenzit::helper {

namespace {

HelperReply text(unsigned status, std::string body)
{
    return HelperReply {status, kTextUtf8, std::move(body)};
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // std::tolower is undefined for negative values, which a plain char above 0x7F can be,
        // hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), isTokenChar);
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The first path segment: after the leading "/", up to the next "/", "?" or the end.
std::string_view firstSegment(std::string_view target)
{
    if (target.empty() || target.front() != '/')
        return {};
    // The result is a view into the target, so it lives only as long as the request.
    // "/logs/old?n=5" gives "logs", and "/" gives an empty segment that matches no route.
    target.remove_prefix(1);
    return target.substr(0, target.find_first_of("/?"));
}

enum class Route { Ping, Start, Stop, Logs };

struct RouteSpec {
    Route route;
    std::string_view method;
    std::string_view name;
};

constexpr RouteSpec kRoutes[] = {
    {Route::Ping, "GET", "ping"},
    {Route::Start, "POST", "start"},
    {Route::Stop, "POST", "stop"},
    {Route::Logs, "GET", "logs"},
};

} // namespace

bool isJsonContentType(const std::string& value)
{
    // Control characters other than tab, and bytes outside ASCII, fail the whole value wherever
    // they stand, even inside a quoted parameter.
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c != '\t' && (u < 0x20 || u > 0x7E))
            return false;
    }
    std::string_view rest = trim(value);
    const auto semicolon = rest.find(';');
    // Without a semicolon the position is npos, and substr then takes the whole value.
    const std::string_view essence = trim(rest.substr(0, semicolon));
    const auto slash = essence.find('/');
    if (slash == std::string_view::npos)
        return false;
    const auto type = essence.substr(0, slash);
    const auto subtype = essence.substr(slash + 1);
    // A second slash is caught here: "application/json/x" leaves the subtype "json/x", and "/" is
    // not a token character.
    if (!isToken(type) || !isToken(subtype))
        return false;
    if (semicolon != std::string_view::npos) {
        // Each parameter is name=value; a value may be a quoted string.
        rest.remove_prefix(semicolon + 1);
        while (!rest.empty()) {
            const auto next = rest.find(';');
            const auto param = trim(rest.substr(0, next));
            // The rest moves on before any check, so the continue below cannot loop forever. Empty
            // parameters are skipped, which lets "application/json;" pass.
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            if (param.empty())
                continue;
            const auto eq = param.find('=');
            if (eq == std::string_view::npos || !isToken(trim(param.substr(0, eq))))
                return false;
            const auto v = trim(param.substr(eq + 1));
            if (v.empty() || (v.front() != '"' && !isToken(v)))
                return false;
        }
    }
    return equalsIgnoreCase(type, "application") && equalsIgnoreCase(subtype, "json");
}

// The hub is kept by reference and must outlive the table.
RouteTable::RouteTable(KernelHub& hub, std::uint16_t port)
    : hub_(hub)
    , port_(port)
{ }

bool RouteTable::hostAllowed(const std::optional<std::string>& host) const
{
    if (!host)
        return false;
    const std::string_view value = trim(*host);
    // The port is required and compared as text: for port 8080, "localhost:8080" passes, while
    // "localhost" and "localhost:08080" are refused.
    const auto colon = value.rfind(':');
    if (colon == std::string_view::npos || value.substr(colon + 1) != std::to_string(port_))
        return false;
    const auto name = value.substr(0, colon);
    return name == "127.0.0.1" || equalsIgnoreCase(name, "localhost");
}

namespace {

// Method and segment must both match exactly, letter case included. The pointer leads into the
// constant table, so it stays valid after the request is gone.
const RouteSpec* matchRoute(const HelperRequest& request)
{
    const auto segment = firstSegment(request.target);
    for (const auto& spec : kRoutes) {
        if (spec.method == request.method && spec.name == segment)
            return &spec;
    }
    return nullptr;
}

} // namespace

std::optional<HelperReply> RouteTable::immediateReply(const HelperRequest& request) const
{
    // A browser names the page's origin and the host it resolved; either gives a web page away.
    if (request.origin)
        return text(403, "Requests from web pages are not accepted");
    if (!hostAllowed(request.host))
        return text(403, "The Host header must name this service's loopback address");

    const RouteSpec* match = matchRoute(request);
    // Every route rejects by method or by path, and a method rejection outranks "not found".
    if (!match)
        return text(405, "HTTP method not allowed");
    if (match->route == Route::Ping)
        return text(200, hub_.expectedDigest());
    return std::nullopt;
}

bool RouteTable::waitsForKernel(const HelperRequest& request)
{
    const RouteSpec* match = matchRoute(request);
    return match && (match->route == Route::Start || match->route == Route::Stop);
}

HelperReply RouteTable::kernelReply(const HelperRequest& request, bool callerIsClient) const
{
    // The caller is checked before the route, so a stranger who reaches this method directly gets
    // 403 for any path.
    if (!callerIsClient)
        return text(403, "Only the client application may use this route");

    const RouteSpec* match = matchRoute(request);
    if (!match)
        return text(405, "HTTP method not allowed");
    switch (match->route) {
    case Route::Stop:
        return text(200, hub_.handleStop());
    case Route::Logs:
        return HelperReply {200, "text/plain", hub_.handleLogs()};
    // Start leaves the switch because its body must still be checked; the other routes take
    // nothing from the body.
    case Route::Start:
        break;
    case Route::Ping:
        return text(200, hub_.expectedDigest());
    }

    // A missing content type is accepted; only one that is present and not JSON gives 415.
    if (request.contentType && !isJsonContentType(*request.contentType))
        return text(415, "The request's content-type is not supported");
    auto parsed = parseStartParams(request.body);
    if (auto* error = std::get_if<StartParamsError>(&parsed))
        return text(400, "Request body deserialize error: " + error->text());
    return text(200, hub_.handleStart(std::get<StartParams>(parsed)));
}

HelperReply RouteTable::handle(
    const HelperRequest& request, const std::function<bool()>& callerIsClient) const
{
    // Returning here is what leaves callerIsClient uncalled for requests that need no identity
    // check.
    if (auto reply = immediateReply(request))
        return *std::move(reply);
    return kernelReply(request, callerIsClient());
}

} // namespace quenzit::helper
