// Qt Quick Test of what only the user centre's view does: when it asks for the reload rule and
// which support entries it lists. The pages get stand-in controllers.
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

QUICK_TEST_MAIN_WITH_SETUP(quenzit_accscreens4, Setup)

#include "qml_main.moc"
