// Qt Quick Test of the override page, its rule rows and dialog, and the added-rules and scripts
// screens, over a state container and database of the test's own in a temporary home.
// `OverrideFixture.handle` stands in for the app's container.
#include "override_fixture.h"
#include "qml_test_setup.h"

#include <memory>

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<OverrideFixture>>(
        QStringLiteral("OverrideFixture"));
}

// The fixture's meta-object code compiles here, with the fixture's headers already read, rather
// than as a step of its own.
#include "moc_override_fixture.cpp"
