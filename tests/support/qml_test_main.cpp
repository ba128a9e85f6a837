// The runner of every Qt Quick test program (quenzit_add_qml_test): each QML file's engine gets
// the app's compiled module on its import path, then whatever the program's own set-up adds.
#include "qml_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

#ifdef QUENZIT_QML_TEST_NO_SETUP
std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<QmlTestSetup>();
}
#endif

namespace {

class QmlTestRunner : public QObject {
    Q_OBJECT

public:
    QmlTestRunner()
        : setup_(quenzit::test::makeQmlTestSetup())
    { }

public slots:
    void applicationAvailable() { setup_->applicationAvailable(); }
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
