// A second program for the process tests: it starts the way the app does (the lock, the links, the
// system proxy through the stand-in plug-in) so that tests can run several of them and kill them.
//
//   shell_probe try-lock <lock file>               exit 0 when the lock was taken, 3 when refused
//   shell_probe instance <home> [args...]          the app's instance start over <home>; the holder
//                                                  prints "holding", starts a child that outlives
//                                                  it ("child <pid>") and then each install link
//                                                  ("install: <url>"); a refused one hands its
//                                                  links over and ends with exit code 0
//   shell_probe proxy-on <home> <port>             sets the system proxy through the stand-in
//                                                  plug-in, prints "proxy on" and waits to be killed
//   shell_probe proxy-cycle <home> <port>          sets it, clears it, prints "proxy off", ends
#include "common/files/app_path.h"
#include "common/system/deep_links.h"
#include "common/system/link_manager.h"
#include "common/system/process_control.h"
#include "common/system/single_instance_lock.h"
#include "common/system/system_proxy_reader.h"
#include "common/system/user_registry.h"
#include "common/view/render.h"
#include "core/shell/proxy_plugin.h"
#include "core/shell/window.h"
#include "core/startup/instance_start.h"
#include "core/startup/system_proxy_leftover.h"
#include "proxy_stand_in.h"

#include "quenzit/channel/plugin_registrar.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

quenzit::AppPath pathsIn(const QString& home)
{
    return quenzit::AppPath({home, home, home, QCoreApplication::applicationDirPath()}, [] { return "x"; });
}

int instance(const QString& home, const QStringList& arguments)
{
    using namespace quenzit;
    const AppPath paths = pathsIn(home);
    SingleInstanceLock lock(paths.lockFilePath());
    LocalDeepLinks links(paths.linkServerName(), LocalDeepLinks::linksIn(arguments));
    proxy_plugin::Proxy proxy(nullptr, paths.systemProxyMarkPath());
    MemoryUserRegistry registry;
    RegistrySystemProxyReader reader(registry);
    SystemProxyLeftover leftover(proxy, reader, {});
    InstanceStart start(lock, links, leftover);
    Window window({[&start] { return start.claim(); }, [] {}, exitProcess, render(), commonPrint()});
    if (!window.init({})) {
        say("refused");
        return 1; // not reached: init ends the process
    }
    say("holding");
    // A child that outlives this process, like the kernel: it must not keep the lock.
    qint64 child = 0;
    QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, QString(), &child);
    say("child " + std::to_string(child));
    LinkManager manager(links);
    manager.initAppLinksListen([](const QString& url) { say("install: " + url.toStdString()); });
    return QCoreApplication::exec();
}

int proxy(const QString& home, int port, bool cycle)
{
    using namespace quenzit;
    QzMessenger* pluginSide = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(pluginSide, "proxy");
    channel::PluginRegistrar cppRegistrar(registrar);
    shell::ProxyStandIn::RegisterWithRegistrar(cppRegistrar, std::make_shared<shell::ShellControlSource>());
    proxy_plugin::Proxy proxy(QzMessengerPeer(pluginSide), pathsIn(home).systemProxyMarkPath());
    QTimer::singleShot(0, [&] {
        [](proxy_plugin::Proxy& proxy, int port, bool cycle) -> QCoro::Task<> {
            auto starting = proxy.startProxy(port, {"localhost"});
            co_await std::move(starting);
            if (!cycle) {
                say("proxy on");
                co_return;
            }
            auto stopping = proxy.stopProxy();
            co_await std::move(stopping);
            say("proxy off");
            QCoreApplication::exit(0);
        }(proxy, port, cycle);
    });
    const int code = QCoreApplication::exec();
    QzMessengerDestroy(pluginSide);
    QzRegistrarDestroy(registrar);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("try-lock")) {
        quenzit::SingleInstanceLock lock(arguments.value(2));
        return lock.acquire() ? 0 : 3;
    }
    if (mode == QLatin1String("instance"))
        return instance(arguments.value(2), arguments.mid(2));
    if (mode == QLatin1String("proxy-on") || mode == QLatin1String("proxy-cycle"))
        return proxy(arguments.value(2), arguments.value(3).toInt(), mode == QLatin1String("proxy-cycle"));
    std::fprintf(stderr, "shell_probe: unknown mode\n");
    return 2;
}
