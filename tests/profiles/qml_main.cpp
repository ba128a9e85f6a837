// Qt Quick Test of the profile views. The views get stand-in models from the tests, so no state
// container is involved; the logic behind them is tested with GoogleTest.
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(quenzit_profiles, Setup)

#include "qml_main.moc"
