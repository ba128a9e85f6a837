/*
 * Starts Qt Quick Test, adding the import path to the engine before the QML tests load.
 */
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

QUICK_TEST_MAIN_WITH_SETUP(quenzit_qml, Setup)

#include "main.moc"
