/*
 * Starts the fake account service for a test, scripts its answers by route and searches what the
 * client logged. The constructor sets base_ only once the fake is listening, and client_ asks for
 * that address through a callback, so no request may be made earlier. On failure TearDown() prints
 * the app log before it releases held answers.
 */
#include "api_fixture.h"

#include <iostream>

namespace quenzit::test {

account::RouteScript failingRoute(int status, std::string body)
{
    account::RouteScript script;
    script.status = status;
    script.body = std::move(body);
    return script;
}

ApiFixture::ApiFixture()
{
    if (!fake_.listen())
        throw std::runtime_error("the fake account service cannot listen");
    base_ = fake_.baseUrl();
}

void ApiFixture::TearDown()
{
    // The app log tells what the client saw.
    if (HasFailure()) {
        for (const auto& line : printed_)
            std::cerr << line << '\n';
    }
    fake_.release();
    processEventsUntil([] { return true; });
}

void ApiFixture::scriptJson(const std::string& route, int status, const Json& body)
{
    account::RouteScript script;
    script.status = status;
    script.body = body.dump();
    script.headers = {{"Content-Type", "application/json"}};
    fake_.script(route, std::move(script));
}

void ApiFixture::scriptText(const std::string& route, int status, std::string body, std::string contentType)
{
    account::RouteScript script;
    script.status = status;
    script.body = std::move(body);
    script.headers = {{"Content-Type", std::move(contentType)}};
    fake_.script(route, std::move(script));
}

const account::LoggedRequest& ApiFixture::lastRequest() const
{
    // back() on an empty list is undefined behaviour, so a test that sent nothing gets an
    // exception instead.
    if (fake_.requests().empty())
        throw std::runtime_error("the fake received nothing");
    return fake_.requests().back();
}

std::vector<std::string> ApiFixture::linesWith(const std::string& text) const
{
    std::vector<std::string> found;
    // App-log matches come before diagnostic ones, whatever their order in time; debugLines_ is
    // not searched.
    for (const auto* lines : {&printed_, &diagnostics_.lines}) {
        for (const auto& line : *lines) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
    }
    return found;
}

} // namespace quenzit::test
