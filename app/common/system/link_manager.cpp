/*
 * Listens for deep links through one handler set on the service and passes the address inside an
 * install link to the callback. Starting again first drops the earlier handler, so one callback is
 * active at a time; links of other kinds are logged and go no further.
 */
#include "common/system/link_manager.h"

#include <QUrl>
#include <QUrlQuery>

namespace quenzit {

LinkManager::LinkManager(DeepLinkService& service, CommonPrint& print)
    : service_(service)
    , print_(print)
{ }

LinkManager& LinkManager::instance()
{
    static LinkManager manager(LocalDeepLinks::instance());
    return manager;
}

void LinkManager::initAppLinksListen(InstallCallback callback)
{
    print_.log("initAppLinksListen");
    destroy();
    listening_ = true;
    service_.setLinkHandler([this, callback = std::move(callback)](const QString& link) {
        print_.log("onAppLink: " + link.toStdString());
        if (const auto url = installUrl(link))
            callback(*url);
    });
}

void LinkManager::destroy()
{
    if (!listening_)
        return;
    service_.setLinkHandler({});
    listening_ = false;
}

std::optional<QString> LinkManager::installUrl(const QString& link)
{
    const QUrl url(link);
    // QUrl lower-cases the host while parsing, so the comparison also matches a link written with
    // capitals.
    if (!url.isValid() || url.host() != QLatin1String("install-config"))
        return std::nullopt;
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("url")))
        return std::nullopt;
    // Full decoding undoes the percent escapes: "a%26b" comes back as "a&b".
    return query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
}

} // namespace quenzit
