#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string_view>

class QNetworkAccessManager;

namespace quenzit {

// The one proxy decision of the app's own HTTP requests. While the run is routed (connected, or a
// connection carried through a kernel restart; never while paused) they go through the kernel's
// mixed port; the address 127.0.0.1 (the helper service and
// other loopback peers) and everything else go direct. Server certificates are verified as usual:
// only the routing changes.
class VorlaneHttpOverrides {
public:
    struct Inputs {
        std::function<bool()> isRouted; // the run's phase routes traffic (isRoutedProvider)
        std::function<int()> mixedPort;
        std::function<void(std::string_view line)> log; // the app log
    };

    explicit VorlaneHttpOverrides(Inputs inputs);

    // "DIRECT", or "PROXY localhost:" + the mixed port.
    QString handleFindProxy(const QUrl& url) const;

    // Start-up installs the decision once, after the account module's start and before the
    // interface shows. From then on the application-wide proxy factory asks it too; Qt's own
    // handling keeps "localhost" and loopback addresses direct for managers that rely on that
    // factory, which is why the app's clients carry their own (attachTo).
    static void install(std::shared_ptr<const VorlaneHttpOverrides> overrides);
    // For tests: back to no decision (every request direct) and the platform's default factory.
    static void uninstall();
    static std::shared_ptr<const VorlaneHttpOverrides> installed();

    // Gives the manager a factory that asks the installed decision for every request (direct
    // while none is installed). `beforeLookup`, when given, runs first with the request's address.
    static void attachTo(QNetworkAccessManager& manager, std::function<void(const QUrl&)> beforeLookup = {});

    // The proxy a directive names: "DIRECT" is none, "PROXY host:port" an HTTP proxy.
    static QNetworkProxy toProxy(const QString& directive);

private:
    Inputs inputs_;
};

} // namespace quenzit
