/*
 * Reads the user's proxy setting through the registry interface and judges whether a server text
 * leads back to this machine at a given port.
 */
#include "common/system/system_proxy_reader.h"

#include <QStringList>

namespace quenzit {

bool pointsAtLocalPort(const QString& server, int port)
{
    const QStringList entries = server.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Without this an empty text would skip the loop and count as a match.
    if (entries.isEmpty())
        return false;
    for (QString entry : entries) {
        entry = entry.trimmed();
        // "http=host:port" names the protocol; "http://host:port" a scheme.
        if (const qsizetype scheme = entry.indexOf(QLatin1String("://")); scheme >= 0)
            entry = entry.mid(scheme + 3);
        else if (const qsizetype equals = entry.indexOf(QLatin1Char('=')); equals >= 0)
            entry = entry.mid(equals + 1);
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        // Rejects an entry without a port as well as one with nothing before the colon.
        if (colon <= 0)
            return false;
        const QString host = entry.left(colon);
        bool numeric = false;
        const int entryPort = entry.mid(colon + 1).toInt(&numeric);
        if (!numeric || entryPort != port)
            return false;
        if (host != QLatin1String("127.0.0.1")
            && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

std::optional<SystemProxySetting> RegistrySystemProxyReader::current()
{
    try {
        const QString key = QString::fromLatin1(kInternetSettingsKey);
        SystemProxySetting setting;
        // A missing value reads as switched off; only an exception makes the whole answer none.
        setting.enabled = registry_.dword(key, QStringLiteral("ProxyEnable")).value_or(0) != 0;
        setting.server = registry_.string(key, QStringLiteral("ProxyServer")).value_or(QString());
        return setting;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

#ifdef _WIN32
SystemProxyReader& systemProxyReader()
{
    static RegistrySystemProxyReader reader(userRegistry());
    return reader;
}
#endif

} // namespace quenzit
