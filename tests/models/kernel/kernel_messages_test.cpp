// Kernel message records: what reads, what is refused, and the exact JSON the kernel receives.
#include "models/kernel/action.h"
#include "models/kernel/action_result.h"
#include "models/kernel/core_event.h"
#include "models/kernel/delay.h"
#include "models/kernel/external_provider.h"
#include "models/kernel/proxies_data.h"
#include "models/kernel/update_params.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// Pins down the JSON exchanged with the kernel: which messages become records, which are refused,
// and which keys and text go back out. Each test feeds inline JSON to a record's fromJson, or
// fills a record by hand, then compares the record or its toJson form with literal values. Key
// order is part of the contract, and this helper exposes it by collecting an object's keys in
// iteration order. The tests share no state and can run in any order.
std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items())
        out.push_back(key);
    return out;
}

TEST(KernelRecords, ActionResultReadsCodesAndRefusesUnknownMethodsAndCodes)
{
    struct Case {
        const char* text;
        bool readable;
        ResultType code;
    };
    // A missing or null code reads as success and -1 as error. The value -0.5 is refused rather
    // than cut to 0, unlike the provider count further down, where 12.7 reads as 12. In rows
    // marked unreadable the code column is a filler, because the loop moves on before comparing
    // it.
    const Case cases[] = {
        {R"({"method":"getIsInit","data":true,"id":"a"})", true, ResultType::success},
        {R"({"method":"getIsInit","data":true,"id":"a","code":null})", true, ResultType::success},
        {R"({"method":"getConfig","data":"bad","id":"a","code":-1})", true, ResultType::error},
        {R"({"method":"getIsInit","data":true,"id":"a","code":1})", false, ResultType::success},
        {R"({"method":"getIsInit","data":true,"id":"a","code":-0.5})", false, ResultType::success},
        {R"({"method":"getIsInitt","data":true,"id":"a"})", false, ResultType::success},
        {R"({"data":true,"id":"a"})", false, ResultType::success},
    };
    for (const auto& c : cases) {
        if (!c.readable) {
            EXPECT_THROW(ActionResult::fromJson(Json::parse(c.text)), JsonReadError) << c.text;
            continue;
        }
        const ActionResult result = ActionResult::fromJson(Json::parse(c.text));
        EXPECT_EQ(result.code, c.code) << c.text;
        // The code is written even when the input had none: the first row has three keys, yet four
        // come out.
        EXPECT_EQ(keys(toJson(result)), (std::vector<std::string> {"method", "data", "id", "code"}));
    }
}

TEST(KernelRecords, EventsAndResults)
{
    // An event is read in two steps. ActionResult keeps the inner object as raw JSON in data, and
    // CoreEvent::fromJson then interprets that object, which has its own type and data keys.
    const ActionResult event = ActionResult::fromJson(
        Json::parse(R"({"method":"message","data":{"type":"loaded","data":"airport"},"id":""})"));
    ASSERT_TRUE(event.isEvent());
    EXPECT_EQ(CoreEvent::fromJson(event.data), (CoreEvent {CoreEventType::loaded, "airport"}));
    // An unknown event type and a missing one both fail the read, so neither turns into some
    // default event.
    EXPECT_THROW(CoreEvent::fromJson(Json {{"type", "boom"}}), JsonReadError);
    EXPECT_THROW(CoreEvent::fromJson(Json {{"data", 1}}), JsonReadError);

    ActionResult reply {ActionMethod::getConfig, Json {{"rule", Json::array()}}, "id", ResultType::success};
    // On success the payload passes through unchanged as JSON; on error the same field supplies
    // the message.
    EXPECT_EQ(toResult(reply), Result<Json>::success(reply.data));
    reply.code = ResultType::error;
    reply.data = "yaml: bad";
    EXPECT_EQ(toResult(reply), Result<Json>::error("yaml: bad"));
    // An error whose data is not a string still gets a message: null becomes the four-letter text
    // "null", not an empty string.
    reply.data = nullptr;
    EXPECT_EQ(toResult(reply).message, "null");
}

TEST(KernelRecords, DelayAndProviderReadersTruncateAndRequire)
{
    // Fractions are cut, not rounded: 123.9 gives 123, where rounding would give 124.
    EXPECT_EQ(Delay::fromJson(Json {{"name", "a"}, {"url", "u"}, {"value", 123.9}}), (Delay {"a", "u", 123}));
    EXPECT_EQ(Delay::fromJson(Json {{"name", "a"}, {"url", "u"}}).value, std::nullopt);
    EXPECT_THROW(Delay::fromJson(Json {{"url", "u"}}), JsonReadError);

    const Json provider = {{"name", "airport"}, {"type", "Proxy"}, {"count", 12.7}, {"vehicle-type", "HTTP"},
        {"update-at", "2025-01-02T03:04:05Z"},
        {"subscription-info", {{"Upload", 1}, {"Download", 2}, {"Total", 3}, {"Expire", 4}}}};
    const ExternalProvider read = ExternalProvider::fromJson(provider);
    EXPECT_EQ(read.count, 12);
    EXPECT_EQ(read.subscriptionInfo, (SubscriptionInfo {1, 2, 3, 4}));
    const Json written = toJson(read);
    // Compared with the record's own toJson rather than a literal, so this line does not fix the
    // spelling of the quota keys. The input used capitalised ones such as "Upload".
    EXPECT_EQ(written["subscription-info"], toJson(SubscriptionInfo {1, 2, 3, 4}))
        << "the app's own quota form";
    // The time is checked by reading it back, so its written text may differ from the input as
    // long as it gives the same value.
    EXPECT_EQ(ExternalProvider::fromJson(written).updateAt, read.updateAt);
    // Each pass removes one key from a fresh copy of a provider that is known to read, so a throw
    // can be blamed on that key.
    for (const char* required : {"name", "type", "count", "vehicle-type", "update-at"}) {
        Json missing = provider;
        missing.erase(required);
        EXPECT_THROW(ExternalProvider::fromJson(missing), JsonReadError) << required;
    }
    Json badTime = provider;
    badTime["update-at"] = "yesterday";
    EXPECT_ANY_THROW(ExternalProvider::fromJson(badTime));
    EXPECT_EQ(updatingKey(ExternalProvider {}), "provider_");
}

TEST(KernelRecords, RequestsAndParametersUseTheKernelsKeysInOrder)
{
    // The whole dump is compared, so a change in key order or spacing fails as surely as a wrong
    // value.
    EXPECT_EQ(toJson(Action {ActionMethod::getTraffic, true, "getTraffic#1abcdefgh"}).dump(),
        R"({"method":"getTraffic","data":true,"id":"getTraffic#1abcdefgh"})");
    UpdateParams update;
    update.externalController = ExternalControllerStatus::open;
    const Json json = toJson(update);
    EXPECT_EQ(keys(json),
        (std::vector<std::string> {"tun", "mixed-port", "allow-lan", "find-process-mode", "mode", "log-level",
            "ipv6", "tcp-concurrent", "external-controller", "unified-delay"}));
    EXPECT_TRUE(json["tun"].is_object());
    // The open status goes out as an address with a port, not as the name of the enumerator.
    EXPECT_EQ(json["external-controller"], "127.0.0.1:9090");
    // Sent as text inside "data": the object arrives escaped.
    const std::string message = toJson(Action {ActionMethod::updateConfig, json.dump(), "x"}).dump();
    EXPECT_NE(message.find(R"("data":"{\"tun\":{)"), std::string::npos) << message;
}

TEST(KernelRecords, ProxiesDataOrdersByAllThenGlobalThenKeys)
{
    struct Case {
        const char* name;
        Json raw;
        std::vector<std::string> all;
    };
    // The rows follow the order of precedence. A top-level "all" is taken as it stands, even with
    // a GLOBAL group present. Otherwise GLOBAL's members are used with "GLOBAL" itself put in
    // front, so x, y becomes GLOBAL, x, y. Without either, the keys of "proxies" are kept in
    // report order, b before a, with no sorting.
    const Case cases[] = {
        {"top-level all wins",
            Json {{"all", {"b", "a"}}, {"proxies", {{"GLOBAL", {{"all", {"x"}}}}, {"a", 1}}}}, {"b", "a"}},
        {"GLOBAL first, then its members",
            Json {{"proxies", {{"a", Json::object()}, {"GLOBAL", {{"all", {"x", "y"}}}}}}},
            {"GLOBAL", "x", "y"}},
        {"no proxies key: the whole report", Json {{"GLOBAL", {{"all", {"z"}}}}}, {"GLOBAL", "z"}},
        {"keys in order", Json {{"proxies", {{"b", Json::object()}, {"a", Json::object()}}}}, {"b", "a"}},
        {"empty", Json::object(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProxiesData::fromRaw(c.raw).all, c.all) << c.name;
}

} // namespace
} // namespace quenzit
