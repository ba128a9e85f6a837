// The developer screen's tools and the geo-data resources' decisions, over the controllers with a
// scripted kernel, fake time and a real database.
#include "store_fixture.h"

#include "core/settings/developer_tools.h"
#include "core/settings/geo_resources.h"
#include "l10n/app_localizations.h"
#include "providers/log_holders.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class DeveloperToolsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        createStoreContainer();
    }
};

// A character of the random tail: an ASCII letter or digit, or a CJK ideograph U+4E00..U+9FA5.
bool allowedTail(const QString& tail)
{
    // The doubled backslashes leave \x{4E00} for the regular expression engine to read. Both
    // ideograph bounds fit one UTF-16 unit, so 20 to 200 counts characters.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9\\x{4E00}-\\x{9FA5}]{20,200}$"));
    return allowed.match(tail).hasMatch();
}

TEST_F(DeveloperToolsTest, LogsTestAppendsAThousandNumberedLinesAndDropsTheOldest)
{
    // The limit is 1500: 800 old lines and 1000 new ones make 1800, so the first 300 go. What
    // stays is "old 300" to "old 799" at indexes 0 to 499, then the test lines from index 500.
    FixedList<Log> seeded(1500);
    for (int i = 0; i < 800; ++i)
        seeded.add(Log {LogLevel::warning, "old " + std::to_string(i), "2020-01-01 00:00:00"});
    // Seeded before the listener is attached, so this store is not among the counted ones.
    state().notifier(logsProvider)->setState(Shared(std::move(seeded)));
    int stores = 0;
    auto counting = state().listen(logsProvider, [&](const auto*, const auto&) { ++stores; });

    addTestLogs(state(), clock);

    const FixedList<Log>& held = *state().read(logsProvider);
    const std::vector<Log> logs(held.begin(), held.end());
    ASSERT_EQ(logs.size(), 1500u);
    EXPECT_EQ(logs.at(0).payload, "old 300") << "the oldest lines beyond the limit are gone";
    EXPECT_EQ(stores, kTestLogCount) << "each line replaces the list once";
    for (int i = 0; i < kTestLogCount; ++i) {
        const Log& line = logs.at(500 + static_cast<std::size_t>(i));
        const std::string number = "[" + std::to_string(i) + "]";
        // rfind with position 0 can match only at the start, which makes this a prefix test. It is
        // an ASSERT because the substr below cuts the number off by its length.
        ASSERT_EQ(line.payload.rfind(number, 0), 0u) << line.payload;
        EXPECT_EQ(line.logLevel, LogLevel::info);
        EXPECT_EQ(line.dateTime, logDateTime(clock));
        EXPECT_TRUE(allowedTail(QString::fromStdString(line.payload.substr(number.size())))) << line.payload;
    }
    EXPECT_EQ(logs.at(1499).payload.rfind("[999]", 0), 0u);
}

TEST_F(DeveloperToolsTest, PruneWithoutOrphansAsksNothingAndAFailureGoesUnhandled)
{
    // Run to its end: a prune still waiting for the scripts when the case ends would outlive it.
    finish(store()->shakingStore());
    EXPECT_TRUE(deletionRequests().empty());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(host.notes.empty());
    EXPECT_TRUE(uncaught.empty());

    // No profile owns this file, so the prune asks the kernel to delete it, and the refusal
    // scripted next comes out as an unhandled error.
    writeFile(paths.profilesPath() + QStringLiteral("/orphan.yaml"));
    kernel.refuse(ActionMethod::deleteFile, "permission denied");
    pruneOrphanedFiles(state());
    // The prune was started without waiting for its end, so the test settles until the error has
    // arrived.
    EXPECT_TRUE(settleAll([this] { return !uncaught.empty(); }));
    EXPECT_EQ(uncaught, std::vector<std::string> {"permission denied"});
    EXPECT_TRUE(messages.messages.empty()) << "the page shows nothing";
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(DeveloperToolsTest, ClearDataEndsTheAppAndCrashAsksTheKernelToFail)
{
    writeFile(paths.profilesPath() + QStringLiteral("/1.yaml"));
    clearAllData(state());
    EXPECT_TRUE(settleAll([this] { return exits == 1; }));
    // The one profile file written above leads to a single deletion request.
    EXPECT_EQ(deletionRequests().size(), 1u);

    forceCrashCore(state());
    EXPECT_TRUE(settleAll([this] { return kernel.count(ActionMethod::crash) == 1; }));
    EXPECT_TRUE(uncaught.empty());
}

TEST(DeveloperCrashTest, OfferedUntilStartUpClearsIt)
{
    EXPECT_TRUE(crashTestOffered()) << "a new process offers it";
    setCrashTestOffered(false);
    EXPECT_FALSE(crashTestOffered());
    // The flag belongs to the whole process, so it is put back; a repeated run in the same process
    // would otherwise fail at the first check.
    setCrashTestOffered(true);
}

TEST(GeoResources, FourItemsInTheScreensOrder)
{
    std::vector<std::string> rows;
    for (const GeoItem& item : geoItems())
        rows.push_back(item.label + " " + item.key + " " + item.fileName);
    EXPECT_EQ(rows,
        (std::vector<std::string> {"GEOIP geoip GEOIP.dat", "GEOSITE geosite GEOSITE.dat",
            "MMDB mmdb GEOIP.metadb", "ASN asn ASN.mmdb"}));
    // An unknown key yields nullopt, so this catches an item whose key geoAddress does not know. A
    // default GeoXUrl already has an address for each item.
    for (const GeoItem& item : geoItems())
        EXPECT_TRUE(geoAddress(GeoXUrl {}, item.key).has_value()) << item.key;
    EXPECT_EQ(geoAddress(GeoXUrl {}, "nothing"), std::nullopt);
}

TEST(GeoResources, AddressDecisions)
{
    struct Case {
        std::optional<std::string> result;
        GeoUrlDecision expected;
    };
    const std::string current = "https://example.com/geoip.dat";
    // A dismissed dialog and an unchanged address both store nothing. The scheme is matched
    // without regard to case, but the input is not trimmed: the current address with a trailing
    // space is invalid, not unchanged. An empty host or a missing scheme is refused too.
    const std::vector<Case> cases = {
        {std::nullopt, GeoUrlDecision::nothing},
        {current, GeoUrlDecision::nothing},
        {"ftp://files.example.com/geoip.dat", GeoUrlDecision::store},
        {"HTTP://Example.com/x", GeoUrlDecision::store},
        {"https://example.com/geoip.dat ", GeoUrlDecision::invalid},
        {"https:///geoip.dat", GeoUrlDecision::invalid},
        {"gopher://example.com/x", GeoUrlDecision::invalid},
        {"example.com/geoip.dat", GeoUrlDecision::invalid},
        {"", GeoUrlDecision::invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideGeoUrl(c.result, current), c.expected) << c.result.value_or("(dismissed)");

    // A reset is offered only when a standard address exists and differs from the current one.
    const std::string standard = *defaultGeoAddress("geoip");
    EXPECT_FALSE(geoUrlOffersReset(standard, standard));
    EXPECT_TRUE(geoUrlOffersReset(current, standard));
    EXPECT_FALSE(geoUrlOffersReset(current, std::nullopt));
}

class GeoFileTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Fixes the language, since the tests compare English texts such as "3 hours ago".
        AppLocalizations::load(LocaleValue {"en", std::nullopt, std::nullopt});
    }
    // Dates the file back from the fixture's clock, not the system's, because geoFileLine is given
    // that same clock to work out the age.
    void age(const QString& name, std::chrono::milliseconds ago)
    {
        QFile file(paths.homeDirPath() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(clock.epochMilliseconds() - ago.count()),
            QFileDevice::FileModificationTime));
    }
};

TEST_F(GeoFileTest, TheFileLineReadsSizeAndAgeAndIsEmptyWithoutAFile)
{
    // 1536 / 1024 gives the 1.5KB expected below. Of an age of 3 h 5 min only the whole hours are
    // shown.
    writeFile(paths.homeDirPath() + QStringLiteral("/GEOIP.dat"), QByteArray(1536, 'x'));
    age("GEOIP.dat", 3h + 5min);
    EXPECT_EQ(
        geoFileLine(geoFileInfo(paths.homeDirPath(), "GEOIP.dat"), clock), "1.5KB  \u00B7  3 hours ago");
    age("GEOIP.dat", 20s);
    EXPECT_EQ(geoFileLine(geoFileInfo(paths.homeDirPath(), "GEOIP.dat"), clock), "1.5KB  \u00B7  Just now");

    EXPECT_EQ(geoFileInfo(paths.homeDirPath(), "ASN.mmdb"), std::nullopt);
    EXPECT_EQ(geoFileLine(geoFileInfo(paths.homeDirPath(), "ASN.mmdb"), clock), "");
    // The path exists here, so a mere existence check would wrongly report a file.
    QDir().mkpath(paths.homeDirPath() + QStringLiteral("/GEOSITE.dat"));
    EXPECT_EQ(geoFileInfo(paths.homeDirPath(), "GEOSITE.dat"), std::nullopt) << "a directory is no file";
}

TEST_F(GeoFileTest, SyncRaisesTheReplyAndTellsNoReplyFromSuccess)
{
    // Index 2 relies on the order that FourItemsInTheScreensOrder pins down.
    const GeoItem mmdb = geoItems()[2];
    finish(updateGeoDataItem(controller, mmdb));
    // The request travels as JSON text inside a string, hence the extra parse; comparing parsed
    // values leaves key order out of it. geo-type carries the item's label, not its lower-case
    // key.
    EXPECT_EQ(Json::parse(kernel.lastData(ActionMethod::updateGeoData).get<std::string>()),
        (Json {{"geo-type", "MMDB"}, {"geo-name", "GEOIP.metadb"}}));

    struct Case {
        const char* name;
        std::function<void()> script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"error reply", [this] { kernel.answer(ActionMethod::updateGeoData, "download failed: 404"); },
            "download failed: 404"},
        {"no reply", [this] { kernel.silence(ActionMethod::updateGeoData); },
            AppLocalizations().coreNoAnswer().toStdString()},
    };
    for (const Case& c : cases) {
        // Drops the script of the case before, so that each case meets only its own kernel
        // behaviour.
        kernel.replies.clear();
        c.script();
        try {
            finish(updateGeoDataItem(controller, mmdb));
            // Reached only if nothing was thrown; without it a quiet return would pass the case.
            ADD_FAILURE() << c.name << ": counted as success";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.name;
        }
    }
}

} // namespace
} // namespace quenzit::test
