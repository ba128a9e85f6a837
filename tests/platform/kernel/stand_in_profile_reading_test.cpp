// The stand-in kernel reads a profile as the kernel does: a null optional field is absent, a list
// section without a value is empty, and a field it cannot read refuses the load instead of
// ending the kernel.
#include "stand_in_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit::test {
namespace {

void writeProfileFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT returns from this helper only, so after a failure the calling test runs on, though it
    // is marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class StandInProfileReading : public StandInKernel {
protected:
    // The order matters: the base fixture comes first, then the service and the kernel, and init
    // is sent only once the connection stands. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        StandInKernel::SetUp();
        startService();
        startKernel();
        ASSERT_TRUE(waitConnected());
        ASSERT_TRUE(await(start(controller->init(10))));
    }

    std::string validate(const char* text)
    {
        writeProfileFile(path("check.yaml"), text);
        return await(start(controller->validateConfig(path("check.yaml"))));
    }
    // Without a value the kernel gave no answer at all, which the tests keep apart from a refusal,
    // where the text is not empty.
    std::optional<std::string> load(const char* text)
    {
        writeProfileFile(paths->configFilePath(), text);
        return await(start(controller->setupConfig({OrderedTextMap {}, "http://test/204"})));
    }
};

TEST_F(StandInProfileReading, NullOptionalFieldsReadAsAbsent)
{
    // Null stands here for a single field (udp, icon), for a whole list (the proxies of H) and for
    // a whole entry (p2).
    const char* profile = R"(proxies:
  - {name: A, type: ss, server: a.example, port: 1, udp: null, plugin: null}
  - {name: B, type: null}
proxy-groups:
  - {name: G, type: select, proxies: [A, B], hidden: null, url: null, icon: null, interval: null}
  - {name: H, type: null, proxies: null, hidden: true}
proxy-providers:
  p1: {type: null, path: null, url: null, interval: null}
  p2: null
rule-providers:
  r1: {type: http, behavior: domain, path: null}
)";
    EXPECT_EQ(validate(profile), "");
    ASSERT_EQ(load(profile), std::optional<std::string>(""));

    const ProxiesData proxies = await(start(controller->getProxies()));
    EXPECT_EQ(proxies.proxies["G"]["type"], "Selector");
    EXPECT_EQ(proxies.proxies["G"]["hidden"], false);
    EXPECT_EQ(proxies.proxies["G"]["icon"], "");
    // Absent does not look the same everywhere: a null icon is reported as an empty text, but a
    // null url leaves the key out altogether.
    EXPECT_FALSE(proxies.proxies["G"].contains("testUrl"));
    EXPECT_EQ(proxies.proxies["H"]["type"], "Selector");
    EXPECT_EQ(proxies.proxies["H"]["hidden"], true);
    // A group whose list is null does not end up empty; it gets DIRECT as its one member.
    EXPECT_EQ(proxies.proxies["H"]["all"], Json({"DIRECT"}));
    EXPECT_EQ(proxies.proxies["B"]["type"], "unknown");

    const auto providers = await(start(controller->getExternalProviders()));
    // p2 is null as a whole and still counts as a provider, which puts r1 at index 2.
    ASSERT_EQ(providers.size(), 3u);
    EXPECT_EQ(providers[0].vehicleType, "File");
    // With a null path the provider's file is derived from its name, under "providers" in the home
    // folder.
    EXPECT_EQ(providers[0].path, (paths->homeDirPath() + QStringLiteral("/providers/p1")).toStdString());
    EXPECT_EQ(providers[2].vehicleType, "HTTP");
}

TEST_F(StandInProfileReading, ListSectionsWithoutAValueAreEmpty)
{
    // A key with nothing after it parses as null, so "proxies" and "proxy-groups" arrive as null
    // rather than as lists.
    const char* profile = "mixed-port: 7890\nproxies:\nproxy-groups:\nrules:\n  - MATCH,DIRECT\n";
    EXPECT_EQ(validate(profile), "");
    ASSERT_EQ(load(profile), std::optional<std::string>(""));
    EXPECT_EQ(await(start(controller->getProxies())).proxies["GLOBAL"]["all"], Json({"DIRECT", "REJECT"}));

    // The same text is read back as a stored profile. The client must receive empty arrays there
    // and not null.
    writeProfileFile(paths->getProfilePath(7), profile);
    const Json parsed = await(start(controller->getConfig(7)));
    EXPECT_EQ(parsed["proxies"], Json::array());
    EXPECT_EQ(parsed["proxy-groups"], Json::array());

    // Only a missing value counts as empty; a number or a mapping is refused, with the section
    // named in the message.
    EXPECT_EQ(validate("proxies: 3\n"), "proxies must be a list");
    EXPECT_EQ(validate("proxy-groups: {a: 1}\n"), "proxy-groups must be a list");
}

TEST_F(StandInProfileReading, AFieldOfTheWrongKindRefusesTheLoadAndKeepsTheLastOne)
{
    // This load succeeds and puts the group "Kept" in place, so that the refused loads below have
    // something to lose.
    ASSERT_EQ(load("proxy-groups:\n  - {name: Kept, type: select, proxies: [DIRECT]}\n"),
        std::optional<std::string>(""));
    struct Case {
        const char* name;
        const char* profile;
    };
    // In the first row the quotes make "yes" a text, not a boolean. The last row tries to merge a
    // text, where a mapping is needed.
    const Case cases[] = {
        {"hidden as text", "proxy-groups:\n  - {name: G, hidden: \"yes\"}\n"},
        {"type as a list", "proxy-groups:\n  - {name: G, type: [select]}\n"},
        {"provider path as a mapping", "proxy-providers:\n  p: {type: file, path: {a: 1}}\n"},
        {"merge of a text", "proxy-groups:\n  - {name: G, <<: text}\n"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> answer = load(c.profile);
        ASSERT_TRUE(answer.has_value()) << c.name << ": the kernel must answer, not end";
        EXPECT_NE(*answer, "") << c.name;
    }
    // load() has overwritten the configuration file each time, so by now it holds the last bad
    // profile. "Kept" can therefore only come from what the kernel still has in memory.
    EXPECT_TRUE(await(start(controller->getProxies())).proxies.contains("Kept"));
}

} // namespace
} // namespace quenzit::test
