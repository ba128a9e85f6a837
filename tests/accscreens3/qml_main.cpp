// Qt Quick Test of the invitations and tickets pages, on stand-in controllers, so the tests see
// what the views decide by themselves.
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

QUICK_TEST_MAIN_WITH_SETUP(quenzit_accscreens3, Setup)

#include "qml_main.moc"
