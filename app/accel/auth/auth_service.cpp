/*
 * Keeps the login in memory and mirrors it to the preferences store through the protector. Saving
 * and logout change the held values first and touch the store afterwards, so a failing store
 * cannot keep the old login in use. Loading goes the other way, from the store through the
 * protector into memory. Store failures end as a line on the debug output.
 */
#include "accel/auth/auth_service.h"

#include "common/log/console_line.h"
#include "quenzit/text/one_line.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace quenzit {

namespace {

void writeToStandardError(std::string_view line)
{
    writeConsoleLine(stderr, oneLine(line));
}

} // namespace

// Both references are kept, so store and protector must outlive this object. An empty
// std::function raises when called, hence the fallback.
AuthService::AuthService(PreferencesStore& store, const DataProtector& protector, DebugOutput debug)
    : store_(store)
    , protector_(protector)
    , debug_(debug ? std::move(debug) : DebugOutput(writeToStandardError))
{ }

std::optional<std::string> AuthService::store(std::string_view key, const std::optional<std::string>& value)
{
    if (!value) {
        if (!store_.remove(key))
            return "the preferences store could not remove " + std::string(key);
        return std::nullopt;
    }
    std::string problem;
    // A raising protector lands in the same place as a refused write: the text is kept and control
    // falls through to the removal below.
    try {
        if (store_.setString(key, protector_.protect(*value)))
            return std::nullopt;
        problem = "the preferences store refused to write " + std::string(key);
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // What the store still holds under the key is an older login; it must not outlive this one.
    store_.remove(key);
    return problem;
}

void AuthService::saveAuth(std::optional<std::string> authData, std::optional<std::string> token)
{
    // Memory first: a request started while the store is written already carries the new login.
    authData_ = std::move(authData);
    token_ = std::move(token);
    try {
        auto problem = store(kTokenKey, token_);
        // Runs even when the token failed, so one bad value does not stop the other; problems "A"
        // and "B" are reported as "A; B".
        if (auto authProblem = store(kAuthDataKey, authData_))
            problem = problem ? *problem + "; " + *authProblem : *authProblem;
        if (problem)
            debug_(kSaveFailedText + *problem);
    } catch (const std::exception& error) {
        debug_(std::string(kSaveFailedText) + error.what());
    }
}

std::optional<std::string> AuthService::read(std::string_view key) const
{
    const auto stored = store_.getString(key);
    // A value without the marker is returned as it stands, as plain text.
    if (!stored || !protector_.isProtected(*stored))
        return stored;
    try {
        return protector_.unprotect(*stored);
    } catch (const DataProtectionError&) {
        return std::nullopt;
    }
}

void AuthService::loadAuthFromLocal()
{
    try {
        // Both reads finish before either member changes, so an exception in the second leaves the
        // held pair matching.
        auto token = read(kTokenKey);
        auto authData = read(kAuthDataKey);
        token_ = std::move(token);
        authData_ = std::move(authData);
    } catch (const std::exception& error) {
        debug_(std::string(kLoadFailedText) + error.what());
    }
}

void AuthService::logout()
{
    authData_.reset();
    token_.reset();
    try {
        std::string failed;
        // Failed keys are collected rather than ending the loop, giving for example "auth_token,
        // user_info".
        for (const auto key : {kTokenKey, kAuthDataKey, kUserInfoKey}) {
            if (!store_.remove(key))
                failed += (failed.empty() ? "" : ", ") + std::string(key);
        }
        if (!failed.empty())
            debug_(std::string(kClearFailedText) + "the preferences store could not remove " + failed);
    } catch (const std::exception& error) {
        debug_(std::string(kClearFailedText) + error.what());
    }
}

} // namespace quenzit
