// The "wifi_ssid" channel answered over a stand-in WLAN table, seen from the app's end.
#include "skerrin.h"
#include "wlan_table.h"

#include "quenzit/channel/method_channel.h"
#include "quenzit/channel/plugin_registrar.h"
#include "recording_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wifi_ssid {
namespace {

using quenzit::channel::EncodableList;
using quenzit::channel::EncodableMap;
using quenzit::channel::EncodableValue;
using quenzit::channel::MethodChannel;
using quenzit::channel::PluginRegistrar;
using quenzit::channel::testing::Answer;
using quenzit::channel::testing::recordInto;

// Used for the failures that must reach the app as an error; the same number is then expected in
// the error's details.
constexpr WlanResult kServiceNotActive = 1062;
// A failure of a single interface's query, which is passed over, unlike kWlanAccessDenied, which
// ends the walk.
constexpr WlanResult kNotFound = 1168;
constexpr uint32_t kStateDisconnected = 4;

// Holds both ends of one channel: the plug-in registered on the messenger and the app's
// MethodChannel on its peer. Tests set up the current table, call a method as the app would and
// then read the table's counters.
class SkerrinTest : public ::testing::Test {
protected:
    // The member initializers have run by now, so the registrar exists and the nullptr of table is
    // overwritten here.
    SkerrinTest() { table = registerTable(); }

    ~SkerrinTest() override
    {
        // Messenger first, then registrar, the order the library test uses too. Members are
        // destroyed after this body, so app outlives both.
        QzMessengerDestroy(plugins);
        QzRegistrarDestroy(registrar);
    }

    // Registers a new plug-in over a fresh table and returns a pointer to that table, which the
    // plug-in owns. Calling it again replaces the channel's handler, and the caller must store the
    // new pointer in table if later checks are to look at the right one.
    WlanTable* registerTable()
    {
        auto owned = std::make_unique<WlanTable>();
        // Taken before the move, since owned is empty afterwards.
        WlanTable* raw = owned.get();
        PluginRegistrar cppRegistrar(registrar);
        Skerrin::RegisterWithRegistrar(cppRegistrar, std::move(owned));
        return raw;
    }

    // Nothing here waits for a reply: the answer is read as soon as invokeMethod returns, so the
    // tests rely on the plug-in answering within the call. A method that answered later would come
    // back with a count of 0.
    Answer call(const std::string& method, const EncodableValue& arguments = {})
    {
        Answer answer;
        app.invokeMethod(method, arguments, recordInto(answer));
        return answer;
    }

    // The order of these members matters: the registrar and app are both initialized from plugins,
    // which must therefore stay declared before them.
    QzMessenger* plugins = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(plugins, "skerrin");
    WlanTable* table = nullptr;
    MethodChannel app {QzMessengerPeer(plugins), "wifi_ssid"};
};

// One row of the getSsid table. An empty value with Success means a null answer, that is, no SSID
// to show; message is compared only for Error rows.
struct SsidCase {
    const char* name;
    std::function<void(WlanTable&)> fill;
    Answer::Kind kind;
    EncodableValue value; // the success value
    std::string message; // the error message
    std::vector<size_t> queried; // interfaces asked, in order
};

TEST_F(SkerrinTest, GetSsidAnswersFromTheFirstConnectedInterface)
{
    const std::string fullLength(32, 'W');
    // The first interface that reports itself connected decides, even when its SSID is empty or
    // too long; the walk does not go on to a better one. Disconnected, failing and dataless
    // interfaces are passed over. Denied access at any stage is a success with null, while other
    // failures of opening or listing are errors. The queried column proves where the walk stopped:
    // {0} means the second interface was never asked.
    const std::vector<SsidCase> cases = {
        {"no wireless interface", [](WlanTable&) {}, Answer::Kind::Success, {}, {}, {}},
        {"first disconnected, second connected",
            [](WlanTable& t) {
                t.interfaces = {WlanTableInterface::inState(kStateDisconnected, "Old"),
                    WlanTableInterface::connected("HomeNet")};
            },
            Answer::Kind::Success, EncodableValue("HomeNet"), {}, {0, 1}},
        {"first connected with an empty SSID decides",
            [](WlanTable& t) {
                t.interfaces = {WlanTableInterface::connected(""), WlanTableInterface::connected("Other")};
            },
            Answer::Kind::Success, {}, {}, {0}},
        {"first connected with an SSID length above 32 decides",
            [](WlanTable& t) {
                auto tooLong = WlanTableInterface::connected("abc");
                // An SSID holds at most 32 bytes, so 33 is the first length that must be refused
                // rather than read past the end of the field.
                tooLong.ssidLength = 33;
                t.interfaces = {tooLong, WlanTableInterface::connected("Other")};
            },
            Answer::Kind::Success, {}, {}, {0}},
        {"a query failing with another code is skipped",
            [](WlanTable& t) {
                t.interfaces
                    = {WlanTableInterface::failing(kNotFound), WlanTableInterface::connected("Cafe")};
            },
            Answer::Kind::Success, EncodableValue("Cafe"), {}, {0, 1}},
        {"a query without data is skipped",
            [](WlanTable& t) {
                auto empty = WlanTableInterface::connected("Ghost");
                empty.returnsData = false;
                t.interfaces = {empty, WlanTableInterface::connected("Real")};
            },
            Answer::Kind::Success, EncodableValue("Real"), {}, {0, 1}},
        {"a query denied ends the walk with no SSID",
            [](WlanTable& t) {
                t.interfaces
                    = {WlanTableInterface::failing(kWlanAccessDenied), WlanTableInterface::connected("Cafe")};
            },
            Answer::Kind::Success, {}, {}, {0}},
        {"opening denied", [](WlanTable& t) { t.openResult = kWlanAccessDenied; }, Answer::Kind::Success, {},
            {}, {}},
        {"opening fails", [](WlanTable& t) { t.openResult = kServiceNotActive; }, Answer::Kind::Error, {},
            "Failed to open WLAN handle", {}},
        {"listing denied",
            [](WlanTable& t) {
                // An interface is connected here on purpose: the null answer must come from the
                // denied listing, not from an empty table.
                t.enumResult = kWlanAccessDenied;
                t.interfaces = {WlanTableInterface::connected("Hidden")};
            },
            Answer::Kind::Success, {}, {}, {}},
        {"listing fails", [](WlanTable& t) { t.enumResult = kServiceNotActive; }, Answer::Kind::Error, {},
            "Failed to enumerate WLAN interfaces", {}},
        {"an SSID of 32 bytes comes back whole",
            [&](WlanTable& t) { t.interfaces = {WlanTableInterface::connected(fullLength)}; },
            Answer::Kind::Success, EncodableValue(fullLength), {}, {0}},
        {"a UTF-8 SSID passes unchanged",
            [](WlanTable& t) { t.interfaces = {WlanTableInterface::connected("咖啡館")}; },
            Answer::Kind::Success, EncodableValue("咖啡館"), {}, {0}},
        {"an SSID that is not UTF-8 arrives as readable, valid text",
            [](WlanTable& t) { t.interfaces = {WlanTableInterface::connected("Caf\xE9")}; },
            Answer::Kind::Success, EncodableValue("Café"), {}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each row starts the handle, buffer and query counters at zero, so no
        // row sees what an earlier one left.
        table = registerTable();
        c.fill(*table);

        const Answer answer = call("getSsid");

        // Exactly one reply per call, on the error paths too.
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.kind, c.kind);
        if (c.kind == Answer::Kind::Success) {
            EXPECT_EQ(answer.value, c.value);
        } else {
            EXPECT_EQ(answer.code, "WLAN_ERROR");
            EXPECT_EQ(answer.message, c.message);
            EXPECT_EQ(answer.details, EncodableValue(int32_t {kServiceNotActive}));
        }
        // These checks run for every row, so a path that returns early on a denial or failure must
        // still close its handle and free its buffers.
        EXPECT_EQ(table->queried(), c.queried);
        EXPECT_EQ(table->lastClientVersion(), 2u);
        EXPECT_EQ(table->openHandles(), 0u) << "a handle stayed open";
        EXPECT_EQ(table->liveBuffers(), 0u) << "a buffer was not freed";
        EXPECT_EQ(table->misuses(), 0u);
    }
}

TEST_F(SkerrinTest, EveryPathReleasesWhatItObtained)
{
    table->interfaces = {WlanTableInterface::inState(kStateDisconnected),
        WlanTableInterface::failing(kNotFound), WlanTableInterface::connected("Net")};
    EXPECT_EQ(call("getSsid").value, EncodableValue("Net"));
    EXPECT_EQ(table->handlesOpened(), 1u);
    // The disconnected interface hands out a record that has to be freed although it is not used;
    // the failing one hands out none. So 1 list + 2 records = 3.
    EXPECT_EQ(table->buffersHandedOut(), 3u); // the list and two connection records
    EXPECT_EQ(table->liveBuffers(), 0u);
    EXPECT_EQ(table->openHandles(), 0u);

    // Nothing is kept between calls: each call opens and closes its own handle.
    table->interfaces = {};
    EXPECT_TRUE(call("getSsid").value.isNull());
    // The counter runs on over both calls on this table: 1 from the first and 1 from this one.
    EXPECT_EQ(table->handlesOpened(), 2u);
    EXPECT_EQ(table->openHandles(), 0u);
}

TEST_F(SkerrinTest, PermissionMethodsAnswerZeroAndOtherNamesAreNotImplemented)
{
    // The arguments are ignored: null, a map and a list all get the same answer.
    const std::vector<std::pair<std::string, EncodableValue>> granted = {
        {"checkPermission", {}},
        {"checkPermission", EncodableMap {{"any", "thing"}}},
        {"requestPermission", EncodableList {int32_t {1}, "x"}},
    };
    for (const auto& [method, arguments] : granted) {
        SCOPED_TRACE(method);
        const Answer answer = call(method, arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::Success);
        EXPECT_EQ(answer.value, EncodableValue(int32_t {0})); // a 32-bit zero, not a 64-bit one
    }
    // Names must match exactly, including case and trailing space; an unknown or empty one still
    // gets its single reply.
    for (const std::string method : {"getSSID", "GetSsid", "getSsid ", "", "StartProxy"}) {
        SCOPED_TRACE(method);
        const Answer answer = call(method);
        EXPECT_EQ(answer.kind, Answer::Kind::NotImplemented);
        EXPECT_EQ(answer.count, 1);
    }
    // Neither the permission methods nor the unknown names may open a WLAN handle.
    EXPECT_EQ(table->handlesOpened(), 0u);
}

TEST_F(SkerrinTest, ANewRegistrationReplacesTheChannel)
{
    // The first table is still read after its plug-in was replaced, so a replacement must not
    // destroy the earlier plug-in before teardown.
    WlanTable* first = table;
    WlanTable* second = registerTable();
    second->interfaces = {WlanTableInterface::connected("Second")};

    EXPECT_EQ(call("getSsid").value, EncodableValue("Second"));
    EXPECT_EQ(first->handlesOpened(), 0u);
    // The name is listed once, not once per registration, and no reply is left outstanding.
    EXPECT_STREQ(QzMessengerChannels(plugins), "wifi_ssid");
    EXPECT_EQ(QzMessengerPendingResponses(plugins), 0u);
}

} // namespace
} // namespace wifi_ssid
