// Qt Quick Test of the paged sheet, the custom proxy groups list and the proxy group editor
// sheet, over a state container and database of the test's own in a temporary home.
// `Override4Fixture.handle` stands in for the app's container.
#include "common/time/await_blocking.h"
#include "core/override/container_handle.h"
#include "database/database.h"
#include "database/proxy_groups_dao.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "override_fixture.h"
#include "providers/database_lists.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/seeds.h"
#include "providers/state_services.h"
#include "qml_test_setup.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quenzit;

// The override fixture with the custom groups' columns and a switch that makes the database
// refuse writes to the groups' table.
class Override4Fixture : public test::OverrideFixture {
    Q_OBJECT

public:
    // A custom group stored as the editor stores one; its id as text.
    Q_INVOKABLE QString putGroup(const QString& profileId, const QString& name, const QStringList& proxies)
    {
        ProxyGroup group;
        group.id = ++lastId_;
        group.name = name.toStdString();
        std::vector<std::string> members;
        for (const QString& each : proxies) {
            members.push_back(each.toStdString());
        }
        group.proxies = std::move(members);
        container_->notifier(proxyGroupsProvider(profileId.toLongLong()))->put(group);
        return QString::number(group.id);
    }

    // Groups without members written to the database before anyone lists them, keyed "a0",
    // "a1", ... in the given order: a list opened afterwards reads them in one delivery.
    Q_INVOKABLE QStringList storeGroups(const QString& profileId, const QStringList& names)
    {
        QStringList ids;
        for (qsizetype at = 0; at < names.size(); ++at) {
            ProxyGroup group;
            group.id = ++lastId_;
            group.name = names[at].toStdString();
            group.proxies = std::vector<std::string> {};
            group.order = "a" + std::to_string(at);
            awaitBlocking(database_->proxyGroupsDao().put(profileId.toLongLong(), group));
            ids.append(QString::number(group.id));
        }
        return ids;
    }

    // The profile's stored groups in their stored order: "name" each, or one column by name.
    Q_INVOKABLE QStringList storedGroups(
        const QString& profileId, const QString& column = QStringLiteral("name"))
    {
        static const QStringList kColumns {QStringLiteral("name"), QStringLiteral("\"order\""),
            QStringLiteral("id"), QStringLiteral("icon"), QStringLiteral("url"), QStringLiteral("interval")};
        const QString chosen = column == QLatin1String("order") ? QStringLiteral("\"order\"") : column;
        if (!kColumns.contains(chosen)) {
            return {};
        }
        const db::Rows rows = awaitBlocking(database_->select(
            {"SELECT " + chosen.toStdString() + " FROM proxy_groups WHERE profile_id = ? ORDER BY \"order\"",
                {profileId.toLongLong()}}));
        const bool numeric = chosen == QLatin1String("id") || chosen == QLatin1String("interval");
        QStringList values;
        for (const auto& row : rows) {
            if (numeric) {
                const auto number = row.optionalInteger(0);
                values.append(number ? QString::number(*number) : QStringLiteral("<null>"));
            } else {
                const auto text = row.optionalText(0);
                values.append(text ? QString::fromStdString(*text) : QStringLiteral("<null>"));
            }
        }
        return values;
    }

    // While on, every write to the custom groups' table fails; reads keep working.
    Q_INVOKABLE void refuseGroupWrites(bool on)
    {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const std::string trigger = std::string("test_refuse_groups_") + event;
            const std::string statement = on ? "CREATE TRIGGER IF NOT EXISTS " + trigger + " BEFORE " + event
                    + " ON proxy_groups BEGIN SELECT RAISE(ABORT, 'writes refused'); END"
                                             : "DROP TRIGGER IF EXISTS " + trigger;
            awaitBlocking(database_->write({statement, {}}, "proxy_groups"));
        }
    }
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<Override4Fixture>>(
        QStringLiteral("Override4Fixture"));
}

#include "qml_setup.moc"
// The fixture's meta-object code compiles here, with the fixture's headers already read, rather
// than as a step of its own.
#include "moc_override_fixture.cpp"
