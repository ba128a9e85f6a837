// Qt Quick Test of the on-demand, developer and resources screens; each test brings a
// SettingsSandbox of its own as the screens' state.
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(quenzit_settings5, Setup)

#include "qml_main.moc"
