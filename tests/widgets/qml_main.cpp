/*
 * Runs the Qt Quick Test cases with the app's fonts installed first and the QML engine given its
 * import path.
 */
#include "views/widgets/font_families.h"

#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { quenzit::installFontFamilies(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(quenzit_widgets, Setup)

#include "qml_main.moc"
