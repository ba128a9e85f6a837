/*
 * Lets a QML test play the rest of the app. The methods that add or delete things go through the
 * container's notifiers, while the stored... methods query the database with SQL and block for the
 * answer, so a test compares what was persisted and not what a notifier holds in memory.
 * OverrideWorld builds the whole state in its constructor, and OverrideFixture exposes it to QML
 * on top. Ids cross into QML as decimal text and come back through toLongLong.
 */
#pragma once

// A state container and database of a test's own in a temporary home, for the override screens'
// Qt Quick Tests. `handle` stands in for the app's container.
#include "common/time/await_blocking.h"
#include "core/override/container_handle.h"
#include "database/database.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/database_lists.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/rules_holders.h"
#include "providers/seeds.h"
#include "providers/state_services.h"

#include <QFile>
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace quenzit::test {

// The kernel's parse of each profile's configuration, as the test sets it; none: a refusal.
class OverrideFixtureKernel : public KernelProviderSource {
public:
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override { co_return {}; }
    QCoro::Task<Json> getConfig(std::int64_t profileId) override
    {
        const auto found = configs.find(profileId);
        if (found == configs.end()) {
            // Thrown inside a coroutine, so the exception is kept in the task and reaches the
            // caller when it awaits the result, not at the call.
            throw std::runtime_error("no configuration");
        }
        co_return Json::parse(found->second);
    }
    // Keyed by profile id and parsed anew on each getConfig, so a replaced text counts from the
    // next call on.
    std::map<std::int64_t, std::string> configs;
};

// The state the override screens' views run on: default settings, a database in a temporary
// folder, the kernel above and a handle for QML; the profiles list kept alive.
class OverrideWorld {
public:
    OverrideWorld()
    {
        std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
        for (Override& seed : buildConfigOverrides(Config {})) {
            seeds.push_back(std::move(seed));
        }
        // The container gets a raw pointer; database_ keeps the ownership and has to outlive the
        // container.
        seeds.push_back(databaseProvider.overrideWithValue(database_.get()));
        container_ = std::make_unique<ProviderContainer>(std::move(seeds));
        // Changes one field of the current services and hands the rest back as they were. The
        // kernel is borrowed from this object.
        container_->notifier(stateServicesProvider)->update([this](StateServices services) {
            services.kernel = &kernel_;
            return services;
        });
        handle_ = std::make_unique<ContainerHandle>(*container_);
        // The unique_ptr owns the handle. Explicit C++ ownership keeps the QML engine's garbage
        // collector from deleting it a second time.
        QQmlEngine::setObjectOwnership(handle_.get(), QQmlEngine::CppOwnership);
        profiles_ = container_->listen(profilesProvider, [](const auto*, const auto&) {});
    }

protected:
    // Destruction runs in reverse order: the subscription, the handle, the container, the kernel,
    // the database and last the folder with its file. Declare a new member after everything it
    // uses.
    QTemporaryDir dir_;
    // This initialiser reads dir_, which therefore has to be declared above. The path is worked
    // out once and captured by value.
    std::unique_ptr<db::Database> database_ = std::make_unique<db::Database>(
        db::Database::Options {[p = dir_.filePath("database.sqlite").toStdString()] { return p; }, {}});
    OverrideFixtureKernel kernel_;
    std::unique_ptr<ProviderContainer> container_;
    std::unique_ptr<ContainerHandle> handle_;
    Subscription profiles_;
};

// QObject has to come first among the bases for moc. Both properties can be CONSTANT because the
// base constructor has set up the handle and the folder before QML can read them.
class OverrideFixture : public QObject, protected OverrideWorld {
    Q_OBJECT
    Q_PROPERTY(QObject* handle READ handle CONSTANT)
    Q_PROPERTY(QString home READ home CONSTANT)

public:
    QObject* handle() { return handle_.get(); }
    QString home() const { return dir_.path(); }

    // A new profile; its id as text.
    Q_INVOKABLE QString newProfile(const QString& label)
    {
        // The counter is raised before use, so the first call on a fresh fixture gives id 1001 and
        // a URL ending in 1001. That id then replaces whatever Profile::normal set.
        Profile profile
            = Profile::normal(label.toStdString(), "https://sub.test/" + std::to_string(++lastId_));
        profile.id = lastId_;
        container_->notifier(profilesProvider)->put(profile);
        return QString::number(profile.id);
    }

    Q_INVOKABLE QString putGlobalRule(const QString& text)
    {
        const Rule rule = Rule::parse(text.toStdString(), ++lastId_);
        container_->notifier(globalRulesProvider)->put(rule);
        return QString::number(rule.id);
    }

    // The profile's added rules as stored, in their stored order, read from the database.
    Q_INVOKABLE QStringList storedAddedRuleIds(const QString& profileId)
    {
        // The place comes from the mapping row and not from the rule. The scene keeps the
        // profile's custom rules out, and the join skips a mapping whose rule no longer exists.
        const db::Rows rows = awaitBlocking(database_->select({"SELECT m.rule_id FROM profile_rule_mapping m "
                                                               "JOIN rules r ON r.id = m.rule_id "
                                                               "WHERE m.profile_id = ? AND m.scene = 'added' "
                                                               "ORDER BY m.\"order\"",
            {profileId.toLongLong()}}));
        QStringList ids;
        for (const auto& row : rows) {
            ids.append(QString::number(row.integer(0)));
        }
        return ids;
    }

    Q_INVOKABLE QString storedOverwriteType(const QString& profileId)
    {
        const db::Rows rows = awaitBlocking(database_->select(
            {"SELECT overwrite_type FROM profiles WHERE id = ?", {profileId.toLongLong()}}));
        return rows.empty() ? QString() : QString::fromStdString(rows.front().text(0));
    }

    // The configuration the kernel parses for the profile (JSON of the parsed form).
    Q_INVOKABLE void setConfig(const QString& profileId, const QString& json)
    {
        // Changes the map without telling a provider, so this call alone does not make a
        // configuration already fetched be read again.
        kernel_.configs[profileId.toLongLong()] = json.toStdString();
    }

    Q_INVOKABLE QString putScript(const QString& label)
    {
        Script script = Script::create(label.toStdString());
        script.id = ++lastId_;
        container_->notifier(scriptsProvider)->put(script);
        return QString::number(script.id);
    }
    Q_INVOKABLE void deleteScript(const QString& id)
    {
        // Text that is not a number becomes 0, an id this fixture never hands out.
        container_->notifier(scriptsProvider)->del(id.toLongLong());
    }

    Q_INVOKABLE int storedScriptCount()
    {
        const db::Rows rows = awaitBlocking(database_->select({"SELECT COUNT(*) FROM scripts", {}}));
        return rows.empty() ? 0 : int(rows.front().integer(0));
    }
    Q_INVOKABLE QString storedScriptId(const QString& profileId)
    {
        const db::Rows rows = awaitBlocking(
            database_->select({"SELECT script_id FROM profiles WHERE id = ?", {profileId.toLongLong()}}));
        // An unknown profile and a profile without a script both give the empty text; a test
        // cannot tell them apart here.
        if (rows.empty() || !rows.front().optionalInteger(0))
            return {};
        return QString::number(*rows.front().optionalInteger(0));
    }

    // A custom rule stored from elsewhere (the custom rules page).
    Q_INVOKABLE void putCustomRule(const QString& profileId, const QString& text)
    {
        container_->notifier(profileCustomRulesProvider(profileId.toLongLong()))
            ->put(Rule::parse(text.toStdString(), ++lastId_));
    }

    Q_INVOKABLE void putCustomGroup(const QString& profileId, const QString& name)
    {
        ProxyGroup group;
        group.id = ++lastId_;
        group.profileId = profileId.toLongLong();
        group.name = name.toStdString();
        // An empty list that is present, which differs from proxies left unset.
        group.proxies = std::vector<std::string> {};
        container_->notifier(proxyGroupsProvider(profileId.toLongLong()))->put(group);
    }

    // The stored custom groups' names and custom rules' lines of the profile, in their order.
    Q_INVOKABLE QStringList storedCustomGroups(const QString& profileId)
    {
        const db::Rows rows = awaitBlocking(
            database_->select({"SELECT name FROM proxy_groups WHERE profile_id = ? ORDER BY \"order\"",
                {profileId.toLongLong()}}));
        QStringList names;
        for (const auto& row : rows)
            names.append(QString::fromStdString(row.text(0)));
        return names;
    }
    Q_INVOKABLE QStringList storedCustomRules(const QString& profileId)
    {
        const db::Rows rows
            = awaitBlocking(database_->select({"SELECT r.content FROM profile_rule_mapping m "
                                               "JOIN rules r ON r.id = m.rule_id "
                                               "WHERE m.profile_id = ? AND m.scene = 'custom' "
                                               "ORDER BY m.\"order\"",
                {profileId.toLongLong()}}));
        QStringList contents;
        // A null content becomes an empty entry, so the list keeps one entry per rule found and
        // positions stay comparable.
        for (const auto& row : rows)
            contents.append(QString::fromStdString(row.optionalText(0).value_or("")));
        return contents;
    }

    // The global rules' contents as stored, in their stored order.
    Q_INVOKABLE QStringList storedGlobalRules()
    {
        // A mapping without a profile marks a global rule. It needs IS NULL, because in SQL a
        // comparison with = never matches null.
        const db::Rows rows = awaitBlocking(database_->select({"SELECT r.content FROM profile_rule_mapping m "
                                                               "JOIN rules r ON r.id = m.rule_id "
                                                               "WHERE m.profile_id IS NULL "
                                                               "ORDER BY m.\"order\"",
            {}}));
        QStringList contents;
        for (const auto& row : rows)
            contents.append(QString::fromStdString(row.optionalText(0).value_or("")));
        return contents;
    }

    // A file under the home folder as text; null when it does not exist.
    Q_INVOKABLE QVariant readFile(const QString& relative) const
    {
        QFile file(dir_.filePath(relative));
        // The QVariant lets a test tell an empty file (empty text) from a missing one (invalid
        // value). Other failures to open also give the invalid value.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

protected:
    // Shared by profiles, rules, scripts and groups, so two things made by one fixture never have
    // the same id, even when they are of different kinds.
    std::int64_t lastId_ = 1000;
};

} // namespace quenzit::test
