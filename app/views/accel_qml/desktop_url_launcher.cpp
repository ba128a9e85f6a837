/*
 * Hands an address to the desktop only if isWebUrl accepts it; otherwise launch returns false.
 */
#include "views/accel_qml/desktop_url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace quenzit {

bool DesktopUrlLauncher::launch(const std::string& url)
{
    if (!isWebUrl(url))
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace quenzit
