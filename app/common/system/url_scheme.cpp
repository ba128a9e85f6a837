/*
 * Builds the link command for the running executable and writes it to the registry under the app's
 * scheme.
 */
#include "common/system/url_scheme.h"

#include <QCoreApplication>
#include <QDir>

namespace quenzit {

QString protocolCommand(const QString& executablePath)
{
    // Both places are filled in one pass, so the inserted "%1" survives as literal text for the
    // shell, and a "%1" inside the path is left alone.
    return QStringLiteral("\"%1\" \"%2\"").arg(executablePath, QStringLiteral("%1"));
}

Protocol::Protocol(UserRegistry& registry, QString executablePath)
    : registry_(registry)
    , executablePath_(std::move(executablePath))
{ }

Protocol& Protocol::instance()
{
    static Protocol protocol(userRegistry(), runningExecutablePath());
    return protocol;
}

void Protocol::registerScheme()
{
    registry_.setString(QString::fromLatin1(kSchemeKey), QStringLiteral("URL Protocol"), QString());
    registry_.setString(QString::fromLatin1(kCommandKey), QString(), protocolCommand(executablePath_));
}

QString runningExecutablePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

} // namespace quenzit
