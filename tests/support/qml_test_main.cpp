// The runner of every Qt Quick test program (quenzit_add_qml_test): each QML file's engine gets
// the app's compiled module on its import path and the press rule (below), then whatever the
// program's own set-up adds.
#include "press_rule.h"
#include "qml_test_setup.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtQuickTest>

#include <memory>

#ifdef QUENZIT_QML_TEST_NO_SETUP
std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<QmlTestSetup>();
}
#endif

namespace {

// The UI driver's rule for when a control can take a press, for tests/qml/press.js: `import
// QuenzitTests` gives the singleton PressRule.
class PressRule : public QObject {
    Q_OBJECT

public:
    // What keeps `item` from taking a press now, or "" when it can.
    Q_INVOKABLE QString hindrance(QQuickItem* item) const
    {
        return quenzit::driver::pressHindrance(item).value_or(QString());
    }
};

class QmlTestRunner : public QObject {
    Q_OBJECT

public:
    QmlTestRunner()
        : setup_(quenzit::test::makeQmlTestSetup())
    { }

public slots:
    void applicationAvailable()
    {
        qmlRegisterSingletonType<PressRule>("QuenzitTests", 1, 0, "PressRule",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new PressRule; });
        setup_->applicationAvailable();
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
        setup_->qmlEngineAvailable(*engine);
    }
    void cleanupTestCase() { setup_->cleanupTestCase(); }

private:
    std::unique_ptr<quenzit::test::QmlTestSetup> setup_;
};

} // namespace

int main(int argc, char** argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    QmlTestRunner runner;
    return quick_test_main_with_setup(
        argc, argv, QUENZIT_QML_TEST_NAME, QUENZIT_QML_TEST_SOURCE_DIR, &runner);
}

#include "qml_test_main.moc"
