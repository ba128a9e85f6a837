// Qt Quick Test of the override page, its rule rows and dialog, and the added-rules and scripts
// screens, over a state container and database of the test's own in a temporary home.
// `OverrideFixture.handle` stands in for the app's container.
#include "override_fixture.h"

#include <QQmlContext>
#include <QtQuickTest>

#include <memory>

namespace {

using quenzit::test::OverrideFixture;

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
        if (!fixture_)
            fixture_ = std::make_unique<OverrideFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("OverrideFixture"), fixture_.get());
    }

private:
    std::unique_ptr<OverrideFixture> fixture_;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(quenzit_override, Setup)

#include "qml_main.moc"
// The fixture's meta-object code compiles here, with the fixture's headers already read, rather
// than as a step of its own.
#include "moc_override_fixture.cpp"
