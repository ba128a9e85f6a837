/*
 * Builds a state container over a temporary database and fills it with fixed profiles, rules,
 * groups and scripts for the override screens. The constructor seeds the container, swaps in a
 * kernel source that serves a constant configuration, subscribes to the lists and then writes the
 * records through the container's notifiers. Fixed ids tie the records together, so a change to
 * one usually has to be repeated where it is referenced. Scenes can later empty or refill the
 * global rules and scripts, or switch on an offline icon cache. The destructor takes things down
 * from the users to what they use.
 */
#include "gallery_override.h"

#include "common/files/app_path.h"
#include "common/time/run_detached.h"
#include "core/override/container_handle.h"
#include "core/override/script_files.h"
#include "database/database.h"
#include "database/icon_records_dao.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/database_lists.h"
#include "providers/icon_file_cache.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/rules_holders.h"
#include "providers/seeds.h"
#include "providers/state_services.h"

#include <QQmlEngine>

namespace quenzit {

namespace {

// The rules and groups below refer to these names: the rule set "ads", the sub-rule "games", the
// provider "remote", the proxies and the group "Proxies". Renaming one here changes which fixture
// records resolve. "Hong Kong 03" is absent, which makes the Streaming group of profile 105 name a
// proxy that is gone.
const char* const kGalleryConfig = R"({
  "proxies": [{"name": "Tokyo 01", "type": "ss"}, {"name": "Osaka 02", "type": "vmess"}],
  "proxy-groups": [
    {"name": "Proxies", "type": "select", "proxies": ["Tokyo 01", "Osaka 02", "Auto"]},
    {"name": "Auto", "type": "url-test", "proxies": ["Tokyo 01", "Osaka 02"], "use": ["remote"]}
  ],
  "rules": ["DOMAIN-SUFFIX,example.com,Proxies", "RULE-SET,ads,REJECT", "SUB-RULE,(NETWORK,udp),games",
            "GEOIP,CN,DIRECT", "MATCH,Proxies"],
  "proxy-providers": {"remote": {}},
  "rule-providers": {"ads": {}},
  "sub-rules": {"games": ["MATCH,DIRECT"]},
  "proxyTypeMap": {"Tokyo 01": "Shadowsocks", "Osaka 02": "Vmess", "Proxies": "Selector", "Auto": "URLTest"}
})";

// The position is a text key set after parsing, separate from the order of the put calls. By key
// the global rules run 401, 402, 403, 404, although they are put as 403, 402, 401, 404.
Rule galleryRule(const char* text, std::int64_t id, const char* order)
{
    Rule rule = Rule::parse(text, id);
    rule.order = order;
    return rule;
}

} // namespace

// The profile id is ignored and the text is parsed afresh on each request, so callers never share
// a value. Parsing throws on malformed text, so the constant must stay valid JSON.
struct GalleryOverride::Kernel : KernelProviderSource {
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override { co_return {}; }
    QCoro::Task<Json> getConfig(std::int64_t) override { co_return Json::parse(kGalleryConfig); }
};

// Subscriptions held for as long as the fixture lives. Their listeners do nothing; it is the
// listening itself that is wanted. They must be released before the container.
struct GalleryOverride::Kept {
    Subscription profiles;
    Subscription proxyGroups;
    Subscription globalRules;
    Subscription scripts;
};

GalleryOverride::GalleryOverride()
    : m_kernel(std::make_unique<Kernel>())
{
    // The path is copied into the lambda, so the database does not depend on a temporary string.
    m_database = std::make_unique<db::Database>(
        db::Database::Options {[p = m_dir.filePath("database.sqlite").toStdString()] { return p; }, {}});
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    // The database has to be among the seeds, as the container is built from them and the lists
    // are filled through it further down.
    seeds.push_back(databaseProvider.overrideWithValue(m_database.get()));
    m_container = std::make_unique<ProviderContainer>(std::move(seeds));
    // Changes the kernel alone and returns the other services as they were. This comes before the
    // subscriptions and records, so whatever they trigger already meets the fixture's kernel.
    m_container->notifier(stateServicesProvider)->update([this](StateServices services) {
        services.kernel = m_kernel.get();
        return services;
    });
    m_handle = std::make_unique<ContainerHandle>(*m_container);
    // The unique_ptr deletes the handle, so QML's garbage collector must not do so as well.
    QQmlEngine::setObjectOwnership(m_handle.get(), QQmlEngine::CppOwnership);
    m_kept = std::make_unique<Kept>();
    m_kept->profiles = m_container->listen(profilesProvider, [](const auto*, const auto&) {});
    m_kept->globalRules = m_container->listen(globalRulesProvider, [](const auto*, const auto&) {});
    m_kept->scripts = m_container->listen(scriptsProvider, [](const auto*, const auto&) {});

    // 105 is left out because fillProxyGroupsProfile() adds it. 103 gets no rules or groups later
    // on, which makes it the empty custom profile.
    const std::pair<std::int64_t, OverwriteType> profiles[]
        = {{101, OverwriteType::standard}, {102, OverwriteType::script}, {103, OverwriteType::custom},
            {104, OverwriteType::custom}, {106, OverwriteType::custom}};
    for (const auto& [id, type] : profiles) {
        Profile profile
            = Profile::normal("Fixture " + std::to_string(id), "https://sub.test/" + std::to_string(id));
        profile.id = id;
        profile.overwriteType = type;
        if (id == 102) {
            // 202 is the id fillScripts() gives to "Rename groups"; the two must stay equal.
            profile.scriptId = 202;
        }
        m_container->notifier(profilesProvider)->put(profile);
    }
    auto added = m_container->notifier(profileAddedRulesProvider(101));
    added->put(galleryRule("GEOIP,CN,DIRECT,src", 301, "a2"));
    added->put(galleryRule("DOMAIN-SUFFIX,internal.example,REJECT", 302, "a1"));
    added->put(galleryRule("PROCESS-NAME,game.exe,Proxies", 303, "a0"));
    fillGlobalRules(true);
    fillScripts(true);
    // 402 is the tracker rule from fillGlobalRules(), so profile 101 shows that global rule
    // switched off.
    m_container->notifier(profileDisabledRuleIdsProvider(101))->put(402);
    auto custom = m_container->notifier(profileCustomRulesProvider(104));
    // The target "Mine" is the group stored just below for the same profile, not one from the
    // kernel's configuration.
    custom->put(galleryRule("DOMAIN,custom.example,Mine", 501, "a0"));
    ProxyGroup group;
    group.name = "Mine";
    group.id = 601;
    group.profileId = 104;
    group.proxies = std::vector<std::string> {"Tokyo 01"};
    m_container->notifier(proxyGroupsProvider(104))->put(group);
    fillProxyGroupsProfile();
    fillCustomRulesProfile();
}

void GalleryOverride::fillProxyGroupsProfile()
{
    Profile profile = Profile::normal("Fixture 105", "https://sub.test/105");
    profile.id = 105;
    profile.overwriteType = OverwriteType::custom;
    m_container->notifier(profilesProvider)->put(profile);
    // Subscribes before the groups are put, and the subscription is kept until the destructor
    // runs.
    m_kept->proxyGroups = m_container->listen(proxyGroupsProvider(105), [](const auto*, const auto&) {});
    struct Entry {
        std::int64_t id;
        const char* name;
        GroupType type;
        std::vector<std::string> proxies;
    };
    // The members cover several cases: proxies, another group of the same list ("Auto" within
    // "Proxies"), a proxy the configuration lacks, and the built-in DIRECT.
    const Entry entries[] = {
        {701, "Proxies", GroupType::Selector, {"Tokyo 01", "Osaka 02", "Auto"}},
        {702, "Auto", GroupType::URLTest, {"Tokyo 01", "Osaka 02"}},
        {703, "Streaming", GroupType::Fallback, {"Hong Kong 03"}},
        {704, "Final", GroupType::Selector, {"Proxies", "DIRECT"}},
    };
    for (const Entry& entry : entries) {
        ProxyGroup added;
        added.id = entry.id;
        added.profileId = 105;
        added.name = entry.name;
        added.type = entry.type;
        added.proxies = entry.proxies;
        // Only "Auto" passes this test, so it alone gets a provider, a test address and an
        // interval; the other groups keep the defaults.
        if (entry.type == GroupType::URLTest) {
            added.use = std::vector<std::string> {"remote"};
            added.url = "https://www.gstatic.com/generate_204";
            added.interval = 300;
        }
        m_container->notifier(proxyGroupsProvider(105))->put(added);
    }
}

void GalleryOverride::fillCustomRulesProfile()
{
    // The custom rules list: a valid rule, one whose target is a group of the configuration
    // itself (invalid here), a sub-rule and a rule set.
    auto rules = m_container->notifier(profileCustomRulesProvider(106));
    // Put from the last key to the first: by key the list starts with 704 and ends with 701. The
    // same numbers serve as group ids in fillProxyGroupsProfile(), but those belong to a different
    // kind of record.
    rules->put(galleryRule("RULE-SET,ads,REJECT,no-resolve", 701, "a3"));
    rules->put(galleryRule("SUB-RULE,(NETWORK,udp),games", 702, "a2"));
    rules->put(galleryRule("DOMAIN-SUFFIX,video.example,Proxies", 703, "a1"));
    rules->put(galleryRule("DOMAIN,custom.example,Tokyo 01", 704, "a0"));
}

// Every icon download answers the same drawing, so the icon page shows a preview offline.
struct GalleryOverride::Icons final : HttpClient {
    // The address is not looked at, so even a .png request is answered with SVG data and status
    // 200.
    QCoro::Task<HttpResponse> getBytes(QUrl) override
    {
        HttpResponse response;
        response.status = 200;
        response.body = QByteArrayLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
            "<circle cx='12' cy='12' r='10' fill='#3f6ad8'/><path d='M7 12l3 3 7-7' stroke='white' "
            "stroke-width='2.5' fill='none'/></svg>");
        co_return response;
    }
    // Kept inside the client it downloads through, so it cannot outlive that client.
    std::unique_ptr<IconFileCache> cache;
};

void GalleryOverride::useIconFixture()
{
    // A second call changes nothing; otherwise the cache in use would be replaced while the
    // application still points to it.
    if (m_icons) {
        return;
    }
    m_icons = std::make_unique<Icons>();
    m_icons->cache = std::make_unique<IconFileCache>(m_dir.filePath(QStringLiteral("icons")), *m_icons);
    setIconFileCache(m_icons->cache.get());
    for (const char* url : {"https://icons.example/globe.png", "https://icons.example/rocket.svg",
             "https://cdn.example/flags/jp.png"}) {
        // The writes are started without being awaited, so the records may still be on their way
        // when this returns.
        runDetached(m_database->iconRecordsDao().put(url));
    }
}

GalleryOverride::~GalleryOverride()
{
    // The application-wide cache pointer is cleared first, because m_icons is destroyed after this
    // body and would leave it dangling.
    if (m_icons) {
        setIconFileCache(nullptr);
    }
    // Subscriptions and handle refer to the container, so they go before it. The database and the
    // kernel source are members destroyed after this body, so they are still there while the
    // container shuts down.
    m_kept.reset();
    m_handle.reset();
    m_container.reset();
}

QObject* GalleryOverride::handle() const
{
    return m_handle.get();
}

void GalleryOverride::fillGlobalRules(bool filled)
{
    auto global = m_container->notifier(globalRulesProvider);
    // Collects the ids first and removes the old rules in one call. Clearing before filling means
    // repeated calls always end with the same four rules, or with none when filled is false.
    std::set<std::int64_t> ids;
    for (const Rule& rule : carriedList(m_container->read(globalRulesProvider))) {
        ids.insert(rule.id);
    }
    global->delAll(ids);
    if (filled) {
        global->put(galleryRule("MATCH,DIRECT", 403, "a2"));
        global->put(galleryRule("DOMAIN-KEYWORD,tracker,REJECT", 402, "a1"));
        global->put(galleryRule("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve", 401, "a0"));
        global->put(galleryRule("DOMAIN,video.example,Streaming", 404, "a3"));
    }
}

void GalleryOverride::fillScripts(bool filled)
{
    auto scripts = m_container->notifier(scriptsProvider);
    for (const Script& script : carriedList(m_container->read(scriptsProvider))) {
        scripts->del(script.id);
    }
    if (filled) {
        // The paths lie in the fixture's temporary folder, so the script files disappear along
        // with it.
        const AppPath paths(
            {m_dir.path(), m_dir.path() + "/tmp", m_dir.path(), m_dir.path()}, [] { return "t"; });
        const ScriptFiles files(paths);
        for (const auto& [id, label] :
            {std::pair<std::int64_t, const char*> {201, "Remove ads"}, {202, "Rename groups"}}) {
            Script script = Script::create(label);
            // Replaces the created id before saving, since profile 102 refers to 202 by number.
            // The record that is put is the one save() returns.
            script.id = id;
            scripts->put(files.save(script, "const main = (config) => {\n  return config;\n}"));
        }
    }
}

} // namespace quenzit
