// Qt Quick Test of the auth pages against the fake account service. The app library keeps its
// own copy of the core inside, so the pages get their controllers from `AuthFake`, made on an
// account module whose service is the fake; `AuthFake` also scripts the fake and reads what it
// received.
#include "accel/accel_module.h"
#include "accel/auth/login_controller.h"
#include "accel/auth/recaptcha_session.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/time/await_blocking.h"
#include "qml_test_setup.h"

#include "config_test_support.h"
#include "fake_account_service.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariant>

#include <memory>

namespace {

class AuthFake : public QObject {
    Q_OBJECT

public:
    AuthFake(quenzit::account::FakeAccountService& fake, quenzit::AccelModule& module,
        quenzit::RecordingUrlLauncher& launcher)
        : fake_(fake)
        , module_(module)
        , launcher_(launcher)
    { }

    // The JSON bodies the fake received on `path`, oldest first.
    Q_INVOKABLE QVariantList bodies(const QString& path) const
    {
        QVariantList out;
        for (const auto& request : fake_.requestsTo(path.toStdString()))
            out << QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).toVariant();
        return out;
    }
    Q_INVOKABLE void answer(const QString& route, int status, const QJSValue& json)
    {
        quenzit::account::RouteScript script;
        script.status = status;
        script.body
            = QJsonDocument::fromVariant(json.toVariant()).toJson(QJsonDocument::Compact).toStdString();
        script.headers = {{"Content-Type", "application/json"}};
        fake_.script(route.toStdString(), std::move(script));
    }
    Q_INVOKABLE void hold(const QString& route)
    {
        quenzit::account::RouteScript script;
        script.hold = true;
        fake_.script(route.toStdString(), std::move(script));
    }
    // An account the fake lets sign in, beside the demo account.
    Q_INVOKABLE void addAccount(const QString& email, const QString& password)
    {
        fake_.data().accounts[email.toStdString()] = password.toStdString();
    }
    Q_INVOKABLE int heldCount() const { return fake_.heldCount(); }
    Q_INVOKABLE void release() { fake_.release(); }
    Q_INVOKABLE void reset()
    {
        fake_.clearScripts();
        fake_.release();
        fake_.clearRequests();
        module_.auth().logout();
        for (QObject* controller : controllers_.children())
            controller->deleteLater();
    }
    Q_INVOKABLE bool isLoggedIn() const { return module_.auth().isLoggedIn(); }
    // A started captcha, kept until the next reset; nothing is opened.
    Q_INVOKABLE QObject* captchaSession(const QString& siteKey)
    {
        auto* session = new quenzit::RecaptchaSession(siteKey.toStdString(), launcher_, "", &controllers_);
        session->start();
        return session;
    }
    Q_INVOKABLE int captchaPort(QObject* session) const
    {
        auto* captcha = qobject_cast<quenzit::RecaptchaSession*>(session);
        return captcha ? captcha->port() : 0;
    }
    Q_INVOKABLE int launchedCount() const { return static_cast<int>(launcher_.launched.size()); }
    // A sign-in controller on the fake, kept until the next reset.
    Q_INVOKABLE QObject* makeLoginController()
    {
        return new quenzit::LoginController(module_.authServices(), &controllers_);
    }

private:
    quenzit::account::FakeAccountService& fake_;
    quenzit::AccelModule& module_;
    quenzit::RecordingUrlLauncher& launcher_;
    QObject controllers_;
};

class AuthSetup final : public quenzit::test::QmlTestSetup {
public:
    void applicationAvailable() override
    {
        fake_ = std::make_unique<quenzit::account::FakeAccountService>();
        if (!fake_->listen())
            qFatal("the fake account service cannot listen");
        quenzit::AccelModule::Options options;
        options.settings = quenzit::AppConfigService::Settings {{fake_->configUrl()}, "", ""};
        options.configPrivateKey = fake_->privateKey();
        options.protector = std::make_unique<quenzit::MarkingDataProtector>();
        options.launcher = &launcher_;
        auto* module = quenzit::AccelModule::install(
            std::make_unique<quenzit::AccelModule>(store_, lines_, std::move(options)));
        if (!quenzit::awaitBlocking(module->appConfig().fetchConfig()).has_value())
            qFatal("the fake's bootstrap document did not load");
        fake_->clearRequests();
        authFake_ = std::make_unique<AuthFake>(*fake_, *module, launcher_);
    }
    void qmlEngineAvailable(QQmlEngine& engine) override
    {
        engine.rootContext()->setContextProperty(QStringLiteral("AuthFake"), authFake_.get());
    }
    void cleanupTestCase() override
    {
        quenzit::AccelModule::install(nullptr);
        authFake_.reset();
        fake_.reset();
    }

private:
    quenzit::MemoryPreferencesStore store_;
    quenzit::test::RecordingLines lines_;
    quenzit::RecordingUrlLauncher launcher_;
    std::unique_ptr<quenzit::account::FakeAccountService> fake_;
    std::unique_ptr<AuthFake> authFake_;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<AuthSetup>();
}

#include "qml_setup.moc"
