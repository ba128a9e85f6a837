#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The start-up error screen's report: `InitErrorReport.text(error, trace)`.
class InitErrorReportBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InitErrorReport)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString& error, const QString& trace) const;
};

// Shows the start-up error screen in a window of its own and runs it until the user closes it;
// answers the application's exit code. Start-up calls it, instead of showing the main window,
// when a step before the interface failed. The screen needs no state, holders or catalogue.
int showInitErrorScreen(const QString& error, const QString& trace);

} // namespace quenzit
