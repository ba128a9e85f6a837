/*
 * Routes Qt network requests either direct or to a local HTTP proxy. A DecisionFactory, set for
 * the whole application or for one manager, passes each lookup to decide(), which asks the
 * overrides in the shared slot and turns their directive into a QNetworkProxy. The slot is read
 * and written without a lock, so install() and uninstall() belong on the UI thread.
 */
#include "common/http/http_overrides.h"

#include "common/diagnostics/diagnostic_redaction.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QThread>

#include <utility>

namespace quenzit {

namespace {

std::shared_ptr<const VorlaneHttpOverrides>& installedSlot()
{
    static std::shared_ptr<const VorlaneHttpOverrides> slot;
    return slot;
}

// Holders live on the UI thread; a lookup from any other thread (a socket of a worker) goes
// direct rather than reading them from there.
bool onUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QList<QNetworkProxy> decide(const QUrl& url)
{
    // The thread first: the installed decision is only ever touched on the UI thread.
    if (!onUiThread())
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    // This copy keeps the overrides alive through the lookup, even if one of their callbacks
    // replaces the slot.
    const auto overrides = VorlaneHttpOverrides::installed();
    if (!overrides)
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return {VorlaneHttpOverrides::toProxy(overrides->handleFindProxy(url))};
}

class DecisionFactory final : public QNetworkProxyFactory {
public:
    explicit DecisionFactory(std::function<void(const QUrl&)> beforeLookup = {})
        : beforeLookup_(std::move(beforeLookup))
    { }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        // Runs on the thread of the lookup, and also when the answer will be direct.
        if (beforeLookup_)
            beforeLookup_(query.url());
        return decide(query.url());
    }

private:
    std::function<void(const QUrl&)> beforeLookup_;
};

} // namespace

VorlaneHttpOverrides::VorlaneHttpOverrides(Inputs inputs)
    : inputs_(std::move(inputs))
{ }

QString VorlaneHttpOverrides::handleFindProxy(const QUrl& url) const
{
    static const QString direct = QStringLiteral("DIRECT");
    // Returns before the isRouted call and the log line, so requests to this address leave no
    // entry. The test is on the exact text: localhost does not match.
    if (url.host() == u"127.0.0.1")
        return direct;
    const bool routed = inputs_.isRouted && inputs_.isRouted();
    if (inputs_.log) {
        const QString line = QStringLiteral("find %1 proxy: %2")
                                 .arg(DiagnosticRedaction::maskUrl(url), routed ? u"true" : u"false");
        inputs_.log(line.toStdString());
    }
    if (routed)
        return QStringLiteral("PROXY localhost:%1").arg(inputs_.mixedPort ? inputs_.mixedPort() : 7890);
    return direct;
}

void VorlaneHttpOverrides::install(std::shared_ptr<const VorlaneHttpOverrides> overrides)
{
    installedSlot() = std::move(overrides);
    // Qt owns and deletes the factory it is given.
    QNetworkProxyFactory::setApplicationProxyFactory(new DecisionFactory);
}

void VorlaneHttpOverrides::uninstall()
{
    // Managers given a factory by attachTo() keep it and find the slot empty from now on, so they
    // go direct.
    installedSlot().reset();
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
}

std::shared_ptr<const VorlaneHttpOverrides> VorlaneHttpOverrides::installed()
{
    return installedSlot();
}

void VorlaneHttpOverrides::attachTo(
    QNetworkAccessManager& manager, std::function<void(const QUrl&)> beforeLookup)
{
    // The manager takes ownership of the factory.
    manager.setProxyFactory(new DecisionFactory(std::move(beforeLookup)));
}

QNetworkProxy VorlaneHttpOverrides::toProxy(const QString& directive)
{
    static const QString prefix = QStringLiteral("PROXY ");
    if (!directive.startsWith(prefix))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QString address = directive.mid(prefix.size()).trimmed();
    // For "PROXY localhost:7890" the last colon is at index 9, giving host localhost and port
    // 7890. No colon (-1) or an empty host (0) leaves portOk false and so means no proxy.
    const auto colon = address.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? address.mid(colon + 1).toInt(&portOk) : 0;
    if (!portOk || port <= 0 || port > 65535)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, address.left(colon), static_cast<quint16>(port));
}

} // namespace quenzit
