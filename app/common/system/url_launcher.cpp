/*
 * Decides which addresses count as web addresses, parsing strictly so that malformed text is
 * refused instead of repaired.
 */
#include "common/system/url_launcher.h"

#include <QString>
#include <QUrl>

namespace quenzit {

bool UrlLauncher::isWebUrl(std::string_view url)
{
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    // Text such as "https:" has no host and fails here.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace quenzit
