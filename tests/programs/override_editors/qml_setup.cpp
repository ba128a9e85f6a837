// Qt Quick Test of the custom group editor's member and icon pages and the validity marks, over a
// state container and database of the test's own. `Override3Fixture.handle` stands in for the
// app's container; downloads of icons go to a loopback server that holds its answers.
#include "common/http/qt_http_client.h"
#include "common/time/await_blocking.h"
#include "core/override/container_handle.h"
#include "database/database.h"
#include "database/icon_records_dao.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "override_fixture.h"
#include "providers/database_lists.h"
#include "providers/icon_file_cache.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/seeds.h"
#include "providers/state_services.h"
#include "qml_test_setup.h"

#include "local_http_server.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

using namespace quenzit;

class Override3Fixture : public QObject, protected test::OverrideWorld {
    Q_OBJECT
    Q_PROPERTY(QObject* handle READ handle CONSTANT)
    Q_PROPERTY(QString profileId READ profileId CONSTANT)
    Q_PROPERTY(QString heldUrl READ heldUrl CONSTANT)

public:
    Override3Fixture()
    {
        kernel_.configs[77]
            = R"({"proxies": [{"name": "Tokyo", "type": "ss"}, {"name": "Osaka", "type": "vmess"}],
            "proxy-providers": {"remote": {}}, "rules": ["MATCH,DIRECT"]})";
        Profile profile = Profile::normal("Custom", "https://sub.test/1");
        profile.id = 77;
        profile.overwriteType = OverwriteType::custom;
        container_->notifier(profilesProvider)->put(profile);
        for (const char* url : {"https://icons.test/one.png", "https://icons.test/two.svg"}) {
            awaitBlocking(database_->iconRecordsDao().put(url));
        }
        server_.hold();
        // A record that contains the held address, newer than one equal to it.
        awaitBlocking(database_->iconRecordsDao().put(heldUrl().toStdString()));
        QThread::msleep(5);
        awaitBlocking(database_->iconRecordsDao().put((heldUrl() + QStringLiteral("?size=2")).toStdString()));
        cache_ = std::make_unique<IconFileCache>(dir_.filePath(QStringLiteral("icons")), http_);
        setIconFileCache(cache_.get());
    }
    ~Override3Fixture() override { setIconFileCache(nullptr); }

    QObject* handle() { return handle_.get(); }
    QString profileId() const { return QStringLiteral("77"); }
    // An image address whose download never answers.
    QString heldUrl() const { return server_.url(QStringLiteral("/held.png")).toString(); }
    Q_INVOKABLE int downloadsAsked() const { return static_cast<int>(server_.requests().size()); }

private:
    test::LocalHttpServer server_;
    QtHttpClient http_ {[] { return QStringLiteral("test"); }};
    std::unique_ptr<IconFileCache> cache_;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<Override3Fixture>>(
        QStringLiteral("Override3Fixture"));
}

#include "qml_setup.moc"
