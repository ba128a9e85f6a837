// Qt Quick Test of the override page, its rule rows and dialog, and the added-rules and scripts
// screens, over a state container and database of the test's own in a temporary home.
// `OverrideFixture.handle` stands in for the app's container.
#include "override_fixture.h"
#include "qml_test_setup.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace {

using quenzit::test::OverrideFixture;

class OverrideSetup final : public quenzit::test::QmlTestSetup {
public:
    void qmlEngineAvailable(QQmlEngine& engine) override
    {
        if (!fixture_)
            fixture_ = std::make_unique<OverrideFixture>();
        engine.rootContext()->setContextProperty(QStringLiteral("OverrideFixture"), fixture_.get());
    }

private:
    std::unique_ptr<OverrideFixture> fixture_;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<OverrideSetup>();
}

// The fixture's meta-object code compiles here, with the fixture's headers already read, rather
// than as a step of its own.
#include "moc_override_fixture.cpp"
