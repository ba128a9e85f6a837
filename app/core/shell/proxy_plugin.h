#pragma once

#include "core/kernel/core_log.h"

#include "quenzit/channel.h"
#include "quenzit/channel/method_channel.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What the system-proxy manager asks of the system-proxy plug-in.
class SystemProxyControl {
public:
    virtual ~SystemProxyControl() = default;
    // The native side's answer: true, false, or none for null.
    virtual QCoro::Task<std::optional<bool>> startProxy(int port, std::vector<std::string> bypass) = 0;
    virtual QCoro::Task<std::optional<bool>> stopProxy() = 0;
};

namespace proxy_plugin {

// The app side of the system-proxy plug-in (not the kernel's proxy record): requests over the
// method channel "proxy". Before each start it marks in the home folder, with the port, that the
// app set the system proxy; a stop answered true drops the mark. So a run that dies with the
// proxy set leaves a mark the next start can act on.
class Proxy final : public SystemProxyControl {
public:
    static constexpr const char* kChannelName = "proxy";

    Proxy(QzMessenger* messenger, QString markPath, CoreLogSink log = consoleCoreLog());

    // The app's one instance, on the app's messenger (set before its first use) and AppPath's mark.
    static Proxy& instance();

    // "StartProxy" with {"port", "bypassDomain"}. The answer unchanged; a platform error or a
    // missing native handler raises, as does an answer that is neither Boolean nor null.
    QCoro::Task<std::optional<bool>> startProxy(int port, std::vector<std::string> bypass) override;
    // "StopProxy", answered the same way.
    QCoro::Task<std::optional<bool>> stopProxy() override;

    // The port of the mark, when one is there.
    std::optional<int> markedPort() const;
    void dropMark();

private:
    void mark(int port);

    channel::MethodChannel channel_;
    QString markPath_;
    CoreLogSink log_;
};

} // namespace proxy_plugin
} // namespace quenzit
