#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// Opens an address in the user's default application (the browser). The desktop implementation
// lives with the views; tests and headless runs use a recording stand-in.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether launch() would hand the address on: only web addresses are ever opened.
    virtual bool canLaunch(const std::string& url) const { return isWebUrl(url); }
    // False when the address could not be handed to any application.
    virtual bool launch(const std::string& url) = 0;

    // Only web addresses are ever opened: an http or https scheme (any case) and a host.
    static bool isWebUrl(std::string_view url);
};

// Remembers every address it was asked to open and answers with `result`; opens nothing.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    bool launch(const std::string& url) override
    {
        launched.push_back(url);
        return result && isWebUrl(url);
    }

    std::vector<std::string> launched;
    bool result = true;
};

// Refuses everything: what an account module without a desktop launcher gets.
class RefusingUrlLauncher final : public UrlLauncher {
public:
    bool canLaunch(const std::string&) const override { return false; }
    bool launch(const std::string&) override { return false; }
};

} // namespace quenzit
