/*
 * Runs the service as an ordinary foreground process on systems other than Windows. run parses the
 * arguments, fills the service options and hands them to runHelperService, together with a
 * callback that installs the signal handling on its io_context.
 */
#ifndef _WIN32

#include "foreground_host.h"

#include "../hub/caller_check.h"
#include "service_runtime.h"

#include <boost/asio/signal_set.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

#ifndef QUENZIT_HELPER_CLIENT
// The build may define another client; this is only the default.
#define QUENZIT_HELPER_CLIENT "quenzit"
#endif

namespace quenzit::helper {

std::optional<ForegroundOptions> parseForegroundOptions(
    const std::vector<std::string>& args, const std::filesystem::path& defaultClient, std::string& error)
{
    ForegroundOptions options;
    options.client = defaultClient;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // An unknown name and an option without a value both give the usage text.
        if ((name != "--port" && name != "--client") || i + 1 >= args.size()) {
            error = "usage: quenzitHelperService [--port N] [--client PATH]";
            return std::nullopt;
        }
        // Steps past the value, so the loop goes on at the next name. A repeated option overrides
        // the earlier one.
        const std::string& value = args[++i];
        if (name == "--port") {
            unsigned port = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The end check refuses trailing text such as "80x", and the range check keeps the
            // cast below from cutting 70000 down to 16 bits.
            if (ec != std::errc() || end != value.data() + value.size() || port > 65535) {
                error = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = static_cast<std::uint16_t>(port);
        } else {
            options.client = value;
        }
    }
    return options;
}

ForegroundHost::ForegroundHost(std::vector<std::string> args, std::string expectedDigest)
    : args_(std::move(args))
    , expectedDigest_(std::move(expectedDigest))
{ }

int ForegroundHost::run()
{
    std::string error;
    const auto options = parseForegroundOptions(args_, resolveBesideService(QUENZIT_HELPER_CLIENT), error);
    if (!options) {
        std::fprintf(stderr, "Error: %s\n", error.c_str());
        return 2;
    }
    // Writes to a client that went away must fail with an error, not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared outside the callback because destroying the set cancels its wait.
    std::unique_ptr<boost::asio::signal_set> stopSignals;
    ServiceOptions service;
    service.expectedDigest = expectedDigest_;
    service.port = options->port;
    service.clientExecutable = resolveBesideService(options->client);
    service.onListening = [](std::uint16_t port) {
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        // Output to a pipe is buffered, so without the flush a parent process might not see the
        // line.
        std::fflush(stdout);
    };
    return runHelperService(service, [&stopSignals](boost::asio::io_context& io) {
        stopSignals = std::make_unique<boost::asio::signal_set>(io, SIGTERM, SIGINT);
        // The stop control: end at once, without waiting for requests in progress and without
        // touching a started kernel.
        stopSignals->async_wait([](const boost::system::error_code& ec, int) {
            // A cancelled wait also calls this handler, with an error set, and must not end the
            // process. _exit skips destructors and exit handlers.
            if (!ec)
                ::_exit(0);
        });
        return true;
    });
}

} // namespace quenzit::helper

#endif
