/*
 * Gives QML the text of the start-up error report and runs the error page in an engine of its own.
 */
#include "views/init_error/init_error_screen.h"

#include "common/diagnostics/init_error_report.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace quenzit {

QString InitErrorReportBridge::text(const QString& error, const QString& trace) const
{
    return initErrorReport(error, trace);
}

int showInitErrorScreen(const QString& error, const QString& trace)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Set before load(), which applies them as it creates the root object.
    engine.setInitialProperties({{QStringLiteral("error"), error}, {QStringLiteral("stackTrace"), trace}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenzit/qml/InitErrorScreen.qml")));
    // A page that failed to load has no window whose closing could end the event loop.
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

} // namespace quenzit
