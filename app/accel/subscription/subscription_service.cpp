/*
 * Turns the account service's answer into a stored profile. An import asks for the addresses,
 * downloads from one or races several, then takes the winning reply through validation, file
 * writing, the list and finally the preference that keeps the profile's id. The two import entry
 * points share importing_, so one that starts while the other is still waiting gives false at
 * once. The fetch also refills accountUrls_, which accountProfile needs when no id is kept, so it
 * has to come before that lookup. Failures inside an import become log lines and false, while the
 * refresh of a single profile raises them.
 */
#include "accel/subscription/subscription_service.h"

#include "accel/accel_module.h"
#include "accel/api/api_client.h"
#include "accel/config/diagnostic_lines.h"
#include "common/text/text_utils.h"
#include "common/time/completer.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "models/profile/subscription_info.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace quenzit {

namespace {

// Keeps an absent header apart from an empty one: none for the first, the text for the second. The
// profile code passes the none on, and the log form prints it as null.
std::optional<std::string> subscribeHeader(const HttpResponse& response, const char* name)
{
    const auto value = response.header(name);
    if (!value)
        return std::nullopt;
    return value->toStdString();
}

std::string subscribeHeaderText(const HttpResponse& response, const char* name)
{
    return subscribeHeader(response, name).value_or("null");
}

// The start must come from the same clock's monotonicNow, since only the difference has a meaning.
// The cast drops the fraction: 1999 microseconds give "1".
std::string subscribeElapsed(const Clock& clock, Clock::MonotonicTime started)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - started);
    return std::to_string(ms.count());
}

// The text form of a list element, as the service may send numbers or texts.
std::string subscribeElementText(const Json& value)
{
    // A text is taken bare because dump would put it in quotation marks; other values take their
    // JSON form, so the number 12 becomes "12".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The shared end of a race: the first non-empty download, or none once every one has failed.
struct SubscribeRace {
    // The race's caller waits on this. It is completed by the first non-empty body or, without
    // one, by the last failure.
    Completer<std::optional<SubscribeResult>> done;
    // Counts empty bodies as well as raised errors. With a total of 3 and one download that
    // delivers, it stops at 2, so the failure branch cannot follow a success.
    std::size_t failures = 0;
    std::size_t total = 0;
};

} // namespace

SubscriptionService::SubscriptionService(ApiClient& api, SubscriptionShell& shell,
    PreferencesStore& preferences, DiagnosticLines& log, const Clock& clock)
    : api_(api)
    , shell_(shell)
    , preferences_(preferences)
    , log_(log)
    , clock_(clock)
{ }

SubscriptionService* SubscriptionService::instance()
{
    AccelModule* module = AccelModule::instance();
    return module ? module->subscription() : nullptr;
}

void SubscriptionService::info(std::string_view module, const std::string& line)
{
    log_.info(module, line);
}
void SubscriptionService::warning(std::string_view module, const std::string& line)
{
    log_.warning(module, line);
}
void SubscriptionService::error(std::string_view module, const std::string& line)
{
    log_.error(module, line);
}

std::string SubscriptionService::maskAddress(std::string_view url)
{
    const std::size_t schemeEnd = url.find("://");
    // Without a scheme the host cannot be told from the rest, so the whole text is masked.
    if (schemeEnd == std::string_view::npos)
        return ApiClient::maskSecret(url);
    // Skips the three characters of the separator: after a five-letter scheme it is found at 5,
    // and the host starts at 8.
    const std::size_t hostStart = schemeEnd + 3;
    // The host part ends at the first slash, question mark or hash, or at the end of the text.
    // Cutting here first keeps an at sign in a path or query from being taken for the end of a
    // user name.
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string_view::npos)
        hostEnd = url.size();
    // The search below runs from the right, so a password that itself contains an at sign is
    // dropped whole.
    std::string_view authority = url.substr(hostStart, hostEnd - hostStart);
    // A user name and password before the host are left out altogether.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    const std::string rest(url.substr(hostEnd));
    std::string masked = std::string(url.substr(0, hostStart)) + std::string(authority);
    if (!rest.empty())
        masked += ApiClient::maskSecret(rest);
    return masked;
}

QCoro::Task<std::optional<SubscribeResult>> SubscriptionService::fetchFastestSubscribeUrl()
{
    try {
        info(kSubscribeModule, "fetch fastest url start");
        ApiResponse reply = co_await api_.get("/user/getSubscribe");
        if (!reply.success || reply.data.is_null()) {
            warning(kSubscribeModule, "get subscribe info failed message=" + reply.message.value_or("null"));
            co_return std::nullopt;
        }
        // An answer of another shape raises here and ends in the outer catch, which logs it and
        // gives none; the two type checks below work the same way.
        if (!reply.data.is_object())
            throw std::runtime_error("subscription data is not an object");
        std::vector<std::string> urls;
        if (const auto list = reply.data.find("subscribe_list");
            list != reply.data.end() && !list->is_null()) {
            if (!list->is_array())
                throw std::runtime_error("subscribe_list is not a list");
            for (const Json& each : *list)
                urls.push_back(subscribeElementText(each));
        }
        std::string single;
        if (const auto one = reply.data.find("subscribe_url"); one != reply.data.end() && !one->is_null()) {
            if (!one->is_string())
                throw std::runtime_error("subscribe_url is not a text");
            single = one->get<std::string>();
        }
        // Both kinds of address are remembered, though only the list is raced, so a profile made
        // from either is recognised. The set is replaced, not extended: a list of two and a single
        // address leave three entries. A failed request has returned earlier and leaves the
        // previous set in place.
        accountUrls_ = urls;
        if (!single.empty())
            accountUrls_.push_back(single);
        // The list takes precedence: the single address is downloaded only when the list is
        // missing, null or empty. The test also keeps an empty list away from the race, which
        // would start no download and wait for ever.
        if (!urls.empty()) {
            info(kSubscribeModule, "use subscribe_list count=" + std::to_string(urls.size()) + " race start");
            co_return co_await raceSubscribeUrls(std::move(urls));
        }
        if (single.empty()) {
            warning(kSubscribeModule, "no available subscribe url");
            co_return std::nullopt;
        }
        const std::string shown = maskAddress(single);
        info(kSubscribeModule, "use single subscribe_url=" + shown);
        const auto started = clock_.monotonicNow();
        // The inner try lets a failed download be logged with its masked address and cost, which
        // the outer catch does not know.
        try {
            HttpResponse response = co_await shell_.download(QString::fromStdString(single));
            info(kSubscribeModule,
                "single url response url=" + shown + " status=" + std::to_string(response.status)
                    + " cost=" + subscribeElapsed(clock_, started)
                    + "ms bodySize=" + std::to_string(response.body.size())
                    + " content-type=" + subscribeHeaderText(response, "content-type")
                    + " | subscription-userinfo=" + subscribeHeaderText(response, "subscription-userinfo"));
            // Unlike in the race, an empty body still comes back as a result, as there is no other
            // address to wait for. Updating and importing each stop at it by their own check.
            if (response.body.isEmpty())
                warning(kSubscribeModule, "single url empty body url=" + shown);
            co_return SubscribeResult {single, std::move(response)};
        } catch (const std::exception& failure) {
            warning(kSubscribeModule,
                "single url failed url=" + shown + " cost=" + subscribeElapsed(clock_, started)
                    + "ms error=" + failure.what());
            co_return std::nullopt;
        }
    } catch (const std::exception& failure) {
        error(kSubscribeModule, std::string("fetch fastest url exception error=") + failure.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SubscribeResult>> SubscriptionService::raceSubscribeUrls(
    std::vector<std::string> urls)
{
    // Shared by this frame and each download, because the losers may finish after the winner has
    // let this method return.
    auto race = std::make_shared<SubscribeRace>();
    // Set before the loop, since a download that fails early compares its count with this while
    // later ones may not have started.
    race->total = urls.size();
    // Each download runs to its end whatever the race does; the losers are only logged.
    auto runOne = [](SubscriptionService* self, std::shared_ptr<SubscribeRace> race,
                      std::string url) -> QCoro::Task<> {
        // The lambda captures nothing: its arguments live in the coroutine's own frame, which may
        // outlast the lambda object. The service is only a plain pointer there, so it has to stay
        // alive until the last download ends.
        const std::string shown = maskAddress(url);
        const auto started = self->clock_.monotonicNow();
        self->info(kSubscribeModule, "race request start url=" + shown);
        bool won = false;
        try {
            HttpResponse response = co_await self->shell_.download(QString::fromStdString(url));
            self->info(kSubscribeModule,
                "race response url=" + shown + " status=" + std::to_string(response.status)
                    + " cost=" + subscribeElapsed(self->clock_, started)
                    + "ms bodySize=" + std::to_string(response.body.size())
                    + " content-type=" + subscribeHeaderText(response, "content-type")
                    + " | subscription-userinfo=" + subscribeHeaderText(response, "subscription-userinfo"));
            if (response.body.isEmpty()) {
                // An empty configuration is no subscription: another address may still deliver.
                self->warning(kSubscribeModule, "race empty body url=" + shown);
            } else {
                // Set even when another address was faster: this download delivered, so it must
                // not count as a failure.
                won = true;
                if (!race->done.isCompleted()) {
                    self->info(kSubscribeModule, "race selected url=" + shown);
                    race->done.safeComplete(SubscribeResult {url, std::move(response)});
                }
            }
        } catch (const std::exception& failure) {
            self->warning(kSubscribeModule,
                "race failed url=" + shown + " cost=" + subscribeElapsed(self->clock_, started)
                    + "ms error=" + failure.what());
        }
        // The order of the tests matters: the count rises only for a download that did not
        // deliver, and the one that brings it up to the total ends the wait. With three failing
        // addresses the first two make 1 and 2, and the third completes the race with none.
        if (!won && ++race->failures == race->total && !race->done.isCompleted()) {
            self->error(kSubscribeModule, "all race urls failed count=" + std::to_string(race->total));
            race->done.safeComplete(std::nullopt);
        }
    };
    // Detached, so that the downloads run side by side; awaiting each in turn would make a queue
    // of the race.
    for (std::string& url : urls)
        runDetached(runOne(this, race, std::move(url)));
    co_return co_await race->done.future();
}

std::optional<Profile> SubscriptionService::accountProfile(const std::vector<Profile>& profiles) const
{
    // A kept id decides alone. If its profile was deleted the answer is none, not a match by URL,
    // and the import then makes a new profile and keeps the new id.
    if (const auto kept = preferences_.getInt(kProfileIdKey)) {
        if (const Profile* found = getProfile(profiles, *kept))
            return *found;
        return std::nullopt;
    }
    // Reached only when no id is kept. The whole URL must equal one of the remembered addresses,
    // and the first match in list order is taken. Profiles without a URL are passed over, so they
    // cannot match an empty list element.
    for (const Profile& profile : profiles) {
        if (!profile.url.empty()
            && std::find(accountUrls_.begin(), accountUrls_.end(), profile.url) != accountUrls_.end())
            return profile;
    }
    return std::nullopt;
}

void SubscriptionService::rememberAccountProfile(std::int64_t id)
{
    preferences_.setInt(kProfileIdKey, id);
}

QCoro::Task<bool> SubscriptionService::validateLogged(const QByteArray& body)
{
    const std::string message = co_await shell_.validate(body.toStdString());
    // An empty message means acceptance, so the log writes a word in its place.
    info(kImportModule, "validate result=\"" + (message.empty() ? std::string("passed") : message) + "\"");
    if (!message.empty()) {
        warning(kImportModule, "validate failed message=" + message);
        co_return false;
    }
    co_return true;
}

Profile SubscriptionService::updatedProfile(const Profile& profile, const SubscribeResult& result) const
{
    // Starts from a copy, so the id and whatever is not set below carry over and the save concerns
    // the same profile.
    Profile next = profile;
    const auto disposition = subscribeHeader(result.response, "content-disposition");
    // The present label is offered first, then the file name from the reply, then the id as text.
    next.label = takeFirstValid(
        profile.label, {Utils().getFileNameForDisposition(disposition), std::to_string(profile.id)});
    // The profile takes over the winning address, so its URL follows the account when the service
    // hands out new ones.
    next.url = result.subscribeUrl;
    next.subscriptionInfo
        = SubscriptionInfo::formHString(subscribeHeader(result.response, "subscription-userinfo"));
    return next;
}

QCoro::Task<bool> SubscriptionService::updateExistingProfileWithResult(
    Profile profile, const SubscribeResult& result)
{
    const std::string shown = maskAddress(result.subscribeUrl);
    try {
        info(kImportModule, "update start profileId=" + std::to_string(profile.id) + " url=" + shown);
        info(kImportModule,
            "update content size=" + std::to_string(result.response.body.size())
                + " status=" + std::to_string(result.response.status)
                + " subscription-userinfo=" + subscribeHeaderText(result.response, "subscription-userinfo"));
        if (result.response.body.isEmpty()) {
            warning(kImportModule, "empty content abort update");
            co_return false;
        }
        if (!co_await validateLogged(result.response.body))
            co_return false;
        // Nothing has been stored before this point, so an empty or rejected body leaves the file
        // and the list entry as they were. From here on the returned copy is used, because
        // saveFile stamps it.
        Profile saved = co_await shell_.saveFile(updatedProfile(profile, result), result.response.body);
        shell_.setProfileAndAutoApply(saved);
        // Comes last, so an error raised while saving or listing leaves the kept id unchanged. It
        // also turns a match by URL into a kept id.
        rememberAccountProfile(saved.id);
        info(kImportModule, "update success url=" + shown + " profileId=" + std::to_string(saved.id));
        co_return true;
    } catch (const std::exception& failure) {
        error(kImportModule, std::string("update failed error=") + failure.what());
    }
    co_return false;
}

QCoro::Task<bool> SubscriptionService::importFromResult(const SubscribeResult& result)
{
    const std::string shown = maskAddress(result.subscribeUrl);
    try {
        info(kImportModule, "import start url=" + shown);
        info(kImportModule,
            "content size=" + std::to_string(result.response.body.size())
                + " status=" + std::to_string(result.response.status) + " content-disposition="
                + subscribeHeaderText(result.response, "content-disposition") + " | subscription-userinfo="
                + subscribeHeaderText(result.response, "subscription-userinfo"));
        if (result.response.body.isEmpty()) {
            warning(kImportModule, "empty content abort import");
            co_return false;
        }
        if (!co_await validateLogged(result.response.body))
            co_return false;
        Profile profile = Profile::normal({}, result.subscribeUrl);
        const auto fileName
            = Utils().getFileNameForDisposition(subscribeHeader(result.response, "content-disposition"));
        // The reply's file name comes before the fixed label here, as a new profile has no label
        // of its own to keep.
        profile.label = takeFirstValid(fileName, {std::string(kDefaultLabel)});
        profile.subscriptionInfo
            = SubscriptionInfo::formHString(subscribeHeader(result.response, "subscription-userinfo"));
        Profile saved = co_await shell_.saveFile(std::move(profile), result.response.body);
        shell_.putProfile(saved);
        // From now on accountProfile finds this profile by its id, even after the account's
        // addresses change.
        rememberAccountProfile(saved.id);
        info(kImportModule, "import success url=" + shown + " profileId=" + std::to_string(saved.id));
        co_return true;
    } catch (const std::exception& failure) {
        error(kImportModule, std::string("import failed error=") + failure.what());
    }
    co_return false;
}

QCoro::Task<> SubscriptionService::reportClient()
{
    try {
        co_await api_.get("/user/reportClient");
    } catch (...) {
        // The report is a courtesy to the service; nothing depends on it.
    }
}

QCoro::Task<bool> SubscriptionService::autoImportSubscription()
{
    if (importing_) {
        info(kImportModule, "auto import skipped importing=true");
        co_return false;
    }
    // Raised before the first co_await: from there on another call may run, and it has to find the
    // flag set.
    importing_ = true;
    bool done = false;
    try {
        info(kImportModule, "auto import start");
        std::optional<SubscribeResult> result = co_await fetchFastestSubscribeUrl();
        if (!result) {
            warning(kImportModule, "fetch subscribe url failed");
        } else if (auto mine = accountProfile(shell_.profiles())) {
            // The callee holds only a reference to the result, which stays alive in this frame
            // because the call is awaited here.
            done = co_await updateExistingProfileWithResult(std::move(*mine), *result);
        } else {
            // Read before the import, which adds a profile to the list. It decides only whether
            // the success line is logged.
            const bool emptyList = shell_.profiles().empty();
            done = co_await importFromResult(*result);
            if (done && emptyList)
                info(kImportModule, "auto import success");
        }
        // The report goes out after the profile is stored. Its errors end inside reportClient, so
        // a failed report cannot turn a finished import into false.
        if (done)
            co_await reportClient();
    } catch (const std::exception& failure) {
        error(kImportModule, std::string("auto import exception error=") + failure.what());
        done = false;
    }
    // The branches above set done instead of returning, so control comes here and the next import
    // can start.
    importing_ = false;
    co_return done;
}

QCoro::Task<bool> SubscriptionService::forceRefreshAndReplaceSubscription()
{
    if (importing_) {
        info(kImportModule, "force refresh replace skipped importing=true");
        co_return false;
    }
    importing_ = true;
    bool done = false;
    try {
        std::optional<SubscribeResult> result = co_await fetchFastestSubscribeUrl();
        // A missing result stops the test before it is dereferenced. Rejected content leaves done
        // false before any profile is looked up or changed.
        if (result && (co_await shell_.validate(result->response.body.toStdString())).empty()) {
            if (auto mine = accountProfile(shell_.profiles()))
                done = co_await updateExistingProfileWithResult(std::move(*mine), *result);
            else
                done = co_await importFromResult(*result);
            if (done)
                co_await reportClient();
        }
    } catch (const std::exception& failure) {
        error(kImportModule, std::string("force refresh replace failed error=") + failure.what());
        done = false;
    }
    // An error caught above also comes through here, so a failed refresh does not block the next
    // one.
    importing_ = false;
    co_return done;
}

QCoro::Task<std::optional<std::pair<QByteArray, Profile>>> SubscriptionService::fetchLatestSubscription(
    Profile profile)
{
    std::optional<SubscribeResult> result = co_await fetchFastestSubscribeUrl();
    if (!result)
        co_return std::nullopt;
    const std::string message = co_await shell_.validate(result->response.body.toStdString());
    if (!message.empty())
        throw std::runtime_error(message);
    co_return std::pair {result->response.body, updatedProfile(profile, *result)};
}

QCoro::Task<> SubscriptionService::updateProfileWithLatestUrl(Profile profile)
{
    // The list holds just this profile, so the lookup answers whether it is the account's: by the
    // kept id if there is one, otherwise by URL. With id 7 kept, profile 8 is not the account's
    // even if it carries one of the account's addresses.
    const bool mine = !profile.url.empty() && accountProfile({profile}).has_value();
    if (!mine) {
        // A profile the user added keeps its own source.
        co_await shell_.updateProfile(std::move(profile));
        co_return;
    }
    // Takes a copy of the profile. A rejection by the kernel raises out of this call, so the save
    // below is not reached.
    auto latest = co_await fetchLatestSubscription(profile);
    if (!latest)
        throw std::runtime_error(kNoSubscriptionText);
    Profile saved = co_await shell_.saveFile(std::move(latest->second), latest->first);
    shell_.putProfile(saved);
    // Read after putProfile, which makes the profile current when none was, so a profile that has
    // just become current is applied too.
    if (shell_.currentProfileId() == saved.id)
        shell_.applyProfileDebounce(true);
}

} // namespace quenzit
