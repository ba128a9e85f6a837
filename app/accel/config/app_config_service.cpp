/*
 * Loads the remote configuration and answers questions about it. fetchConfig() tries the
 * configured addresses one after another, stores the first document that parses in config_ and
 * then has findValidDomain() race its domains, with the winner kept in selectedDomain_. The
 * getters work from these two members and give an empty result while no configuration is held. A
 * failed fetch changes neither member, so the former answers stay in use.
 */
#include "accel/config/app_config_service.h"

#include "accel/config/accel_build_settings.h"
#include "accel/config/decimal_text.h"
#include "accel/config/diagnostic_lines.h"
#include "accel/config/timed_get.h"
#include "accel/config/version_compare.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <utility>

namespace quenzit {

namespace {

constexpr std::string_view kModule = "OSS";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The result is a view into the argument, so the bytes must outlive it.
std::string_view trimmedBody(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    // The byte order mark goes first: it is no blank, so the search below would stop at it and
    // leave it for the decoder.
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "host//" becomes "host", so that a path starting with "/" can be appended without doubling the
// slash.
std::string withoutTrailingSlash(std::string address)
{
    while (address.ends_with('/'))
        address.pop_back();
    return address;
}

std::string serviceTypeLowerCase(std::string text)
{
    // The unsigned parameter is needed: std::tolower() is undefined for the negative values a
    // plain char can have above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Reserved characters are encoded as well: "a&b" becomes "a%26b" and cannot start another query
// parameter.
std::string percentEncoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

// The member pointer selects which text is read, so both latency settings share this path. Ranges
// are left to the callers.
std::optional<std::int64_t> integerSetting(
    const std::optional<AppConfig>& config, std::string AppConfig::*field)
{
    if (!config)
        return std::nullopt;
    const std::string text((trimmedBody((*config).*field)));
    return parseDecimalInteger(text);
}

} // namespace

// The environment is read here once; a later change does not reach a service that already has its
// settings.
AppConfigService::Settings AppConfigService::Settings::fromBuild()
{
    return {AccelBuildSettings::configUrls(), AccelBuildSettings::chatwootHost(),
        AccelBuildSettings::crispHost()};
}

AppConfigService::AppConfigService(HttpClient& client, const EccCipher& cipher, DiagnosticLines& log,
    Settings settings, Clock& clock, TimerSource& timers)
    : client_(client)
    , log_(log)
    , clock_(clock)
    , timers_(timers)
    , settings_(std::move(settings))
    , decoder_(cipher, log)
    , race_(client, log, clock, timers)
{ }

// Raises for a document that cannot be used; fetchConfig() catches that and goes on to the next
// address.
AppConfig AppConfigService::parseConfig(std::string_view text) const
{
    const ConfigDecoder::Document document = decoder_.decode(text);
    AppConfig config = AppConfig::fromJson(document.json);
    // The wrapper of a document that could not be opened holds little more than the cipher text;
    // taken without an address of its own it would replace a good held configuration with one
    // that cannot reach the account service.
    if (document.unopenedWrapper && !config.hasAddress())
        throw std::runtime_error(
            "encrypted field decrypt failed and the document names no domain: " + *document.unopenedWrapper);
    return config;
}

QCoro::Task<std::optional<AppConfig>> AppConfigService::fetchConfig()
{
    const std::vector<std::string> urls = settings_.configUrls;
    const std::string count = std::to_string(urls.size());
    log_.info(kModule, "fetch config start count=" + count);

    for (std::size_t i = 0; i < urls.size(); ++i) {
        const std::string position = std::to_string(i + 1) + "/" + count;
        log_.info(kModule, "fetch start index=" + position + " url=" + urls[i]);
        const auto start = clock_.monotonicNow();
        // Measures up to the moment it is called, on the monotonic clock, so a change of the
        // system time does not distort it.
        auto cost = [&] {
            const auto elapsed
                = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - start);
            return std::to_string(elapsed.count()) + "ms";
        };

        // Fresh for each attempt. Together they tell three outcomes apart: a loaded configuration,
        // an exception with its text, or neither, which is a reply with another status such as
        // 404.
        std::optional<AppConfig> loaded;
        int status = 0;
        std::string failure;
        try {
            QCoro::Task<HttpResponse> request
                = timedGet(client_, timers_, QUrl(QString::fromStdString(urls[i])), kFetchTimeLimit);
            const HttpResponse response = co_await std::move(request);
            status = response.status;
            if (status == 200)
                loaded = parseConfig(
                    trimmedBody(std::string_view(response.body.constData(), response.body.size())));
        } catch (const std::exception& error) {
            failure = error.what();
            // An empty text would make the exception look like a bad status in the choice of log
            // line below.
            if (failure.empty())
                failure = "unknown error";
        }

        if (loaded) {
            // Must precede the probing, since findValidDomain() takes its addresses from config_.
            config_ = loaded;
            log_.info(kModule,
                "fetch success index=" + position + " status=" + std::to_string(status) + " cost=" + cost());
            log_.info(kModule, userAgentSummary());
            QCoro::Task<std::optional<std::string>> probing = findValidDomain();
            // The winner is not needed here: the configuration counts as fetched even if no domain
            // answers.
            co_await std::move(probing);
            co_return loaded;
        }
        if (!failure.empty())
            log_.warning(kModule,
                "fetch failed index=" + position + " url=" + urls[i] + " cost=" + cost()
                    + " error=" + failure);
        else
            log_.warning(kModule,
                "fetch invalid response index=" + position + " status=" + std::to_string(status)
                    + " cost=" + cost());
    }
    log_.error(kModule, "all config urls failed");
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::string>> AppConfigService::findValidDomain()
{
    if (!config_ || config_->domain.empty())
        co_return std::nullopt;
    // The race gets its own copy, because config_ may be replaced by another fetch while this one
    // waits.
    std::vector<std::string> addresses = config_->domain;
    QCoro::Task<std::optional<std::string>> racing = race_.run(std::move(addresses));
    std::optional<std::string> winner = co_await std::move(racing);
    // Without a winner the earlier selection stays.
    if (winner)
        selectedDomain_ = winner;
    co_return winner;
}

std::string AppConfigService::userAgentSummary() const
{
    std::string list;
    for (const auto& option : userAgents()) {
        if (!list.empty())
            list += ", ";
        list += option.label + ":" + option.value;
    }
    return "[AppConfigService] UA配置: list=[" + list
        + "], defaultLabel=" + defaultUserAgentLabel().value_or("<fallback>")
        + ", defaultValue=" + defaultUserAgent().value_or("<fallback>");
}

// With domains "a" and "b", this gives "a" until a race has been won and "b" once "b" wins. It is
// empty when there is neither a winner nor a listed domain.
std::string AppConfigService::apiBaseUrl() const
{
    if (selectedDomain_)
        return *selectedDomain_;
    if (config_ && !config_->domain.empty())
        return config_->domain.front();
    return {};
}

std::optional<UpdateCheckResult> AppConfigService::checkForUpdate(std::string_view currentVersion) const
{
    if (!config_)
        return std::nullopt;
    const std::string& latest = config_->version.windows;
    // An empty minimum forces nothing. A result above 0 means that the first version is the newer
    // one.
    const bool force = !config_->minSupportedVersion.empty()
        && compareVersions(config_->minSupportedVersion, currentVersion) > 0;
    // A forced update counts as an update even if the latest version is not newer: current 1.5.0,
    // latest 1.5.0 and minimum 2.0.0 set both flags.
    return UpdateCheckResult {
        .hasUpdate = compareVersions(latest, currentVersion) > 0 || force,
        .forceUpdate = force,
        .latestVersion = latest,
        .notes = config_->notes,
        .downloadUrl = config_->download,
    };
}

std::vector<UserAgentOption> AppConfigService::userAgents() const
{
    return config_ ? config_->userAgents : std::vector<UserAgentOption> {};
}

// The first entry is the default. The emptiness test is required, as front() on an empty vector is
// undefined.
std::optional<std::string> AppConfigService::defaultUserAgent() const
{
    if (!config_ || config_->userAgents.empty())
        return std::nullopt;
    return config_->userAgents.front().value;
}

std::optional<std::string> AppConfigService::defaultUserAgentLabel() const
{
    if (!config_ || config_->userAgents.empty())
        return std::nullopt;
    return config_->userAgents.front().label;
}

std::optional<std::string> AppConfigService::getUserAgentLabel(std::optional<std::string_view> value) const
{
    if (!value)
        return defaultUserAgentLabel();
    // Without a configuration there is no list to search, so the value serves as its own label.
    return config_ ? userAgentLabelIn(config_->userAgents, *value) : std::string(*value);
}

// Tests only that both texts are present. A type unknown to customerServiceUrl() gives true here
// and no URL there, so check the URL before opening it.
bool AppConfigService::hasCustomerService() const
{
    return config_ && !config_->customerServiceType.empty() && !config_->customerServiceToken.empty();
}

std::optional<std::string> AppConfigService::customerServiceUrl() const
{
    if (!hasCustomerService())
        return std::nullopt;
    // Lower case makes the comparison below independent of how the document spells the type.
    const std::string type = serviceTypeLowerCase(config_->customerServiceType);
    const std::string token = percentEncoded(config_->customerServiceToken);
    if (type == "chatwoot")
        return withoutTrailingSlash(settings_.chatwootHost) + "/widget?website_token=" + token;
    if (type == "crisp")
        return withoutTrailingSlash(settings_.crispHost) + "/chat/embed/?website_id=" + token;
    return std::nullopt;
}

std::optional<int> AppConfigService::latencyReductionPct() const
{
    const auto value = integerSetting(config_, &AppConfig::latencyReductionPct);
    // 0 and 100 are accepted, -1 and 101 are not. The check also makes the narrowing to int
    // lossless.
    if (!value || *value < 0 || *value > 100)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::int64_t> AppConfigService::minLatencyThresholdMs() const
{
    const auto value = integerSetting(config_, &AppConfig::minLatencyThresholdMs);
    // There is no upper limit, which is why the value stays 64 bits wide; 0 is a valid threshold.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

} // namespace quenzit
