// Qt Quick Test of the root window's Ctrl+W over the real system actions: the window's context
// object `systemAction` drives a state container with a recording desktop shell, which QML reads
// back through `shellRecord`.
#include "app_shell_fixture.h"
#include "qml_test_setup.h"

#include "views/shell/system_action_bridge.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace {

using namespace quenzit;

class QmlShellFixture final : public test::ShellFixture {
public:
    void TestBody() override { }
    void start()
    {
        SetUp();
        createShellContainer();
    }
    // The bridge, owned by the engine, follows the container until the engine goes: the
    // container stays with the fixture.
    void stop() { ActionFixture::TearDown(); }
    using ShellFixture::settle;
    using ShellFixture::shell;
    using ShellFixture::state;
    using ShellFixture::timers;
};

class ShellRecord : public QObject {
    Q_OBJECT
public:
    explicit ShellRecord(QmlShellFixture& fixture)
        : fixture_(fixture)
    { }

    Q_INVOKABLE QStringList calls() const
    {
        QStringList result;
        for (const auto& call : fixture_.shell.calls)
            result << QString::fromStdString(call);
        return result;
    }
    Q_INVOKABLE void reset(bool minimizeOnExit)
    {
        fixture_.shell.calls.clear();
        fixture_.state().notifier(appSettingProvider)->update([minimizeOnExit](AppSettingProps props) {
            props.minimizeOnExit = minimizeOnExit;
            return props;
        });
    }
    // Runs the fake timers that are due (the exit's steps do not wait for any).
    Q_INVOKABLE void runDue() { fixture_.timers.runDue(); }

private:
    QmlShellFixture& fixture_;
};

class CloseShortcutSetup final : public quenzit::test::QmlTestSetup {
public:
    void qmlEngineAvailable(QQmlEngine& engine) override
    {
        fixture_.start();
        engine.rootContext()->setContextProperty(
            QStringLiteral("systemAction"), new SystemActionBridge(fixture_.state(), &engine));
        engine.rootContext()->setContextProperty(QStringLiteral("shellRecord"), new ShellRecord(fixture_));
    }
    void cleanupTestCase() override { fixture_.stop(); }

private:
    QmlShellFixture fixture_;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<CloseShortcutSetup>();
}

#include "qml_setup.moc"
