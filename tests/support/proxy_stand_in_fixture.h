#pragma once

// The system-proxy stand-in plug-in on a messenger pair of its own, steered by a control file in a
// temporary folder, with the app's Proxy on the other end: the same pieces the runner joins.
#include "common/files/app_path.h"
#include "core/shell/proxy_plugin.h"
#include "proxy_stand_in.h"
#include "shell_control.h"

#include "quenzit/channel/plugin_registrar.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace quenzit::test {

class StandInFixture {
public:
    StandInFixture()
    {
        writeControl({});
        control = std::make_shared<shell::ShellControlSource>(controlPath().toStdString());
        channel::PluginRegistrar cppRegistrar(registrar);
        shell::ProxyStandIn::RegisterWithRegistrar(cppRegistrar, control);
        proxy = std::make_unique<proxy_plugin::Proxy>(QzMessengerPeer(pluginSide), markPath(),
            [this](LogLevel, const std::string& text) { appLog.push_back(text); });
    }
    ~StandInFixture()
    {
        proxy.reset();
        QzMessengerDestroy(pluginSide);
        QzRegistrarDestroy(registrar);
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QString controlPath() const { return path("control.json"); }
    QString markPath() const { return path("system_proxy.mark"); }
    std::string statePath() const { return path("system-proxy.json").toStdString(); }

    // The control with the log and the state file in the folder; `systemProxy` adds the answers.
    void writeControl(nlohmann::json systemProxy)
    {
        if (!systemProxy.is_object())
            systemProxy = nlohmann::json::object();
        systemProxy["state"] = statePath();
        const nlohmann::json control {{"log", path("shell.log").toStdString()}, {"systemProxy", systemProxy}};
        QFile file(controlPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray::fromStdString(control.dump()));
    }

    // The calls the stand-ins logged, in order.
    std::vector<nlohmann::json> logged() const
    {
        return shell::readShellLog(path("shell.log").toStdString());
    }
    // The methods of the logged "proxy" calls.
    std::vector<std::string> proxyCalls() const
    {
        std::vector<std::string> methods;
        for (const auto& entry : logged()) {
            if (entry.value("piece", "") == "proxy")
                methods.push_back(entry.value("method", ""));
        }
        return methods;
    }
    std::optional<shell::StandInSystemProxy> systemProxy() const
    {
        return shell::readSystemProxyState(statePath());
    }

    QTemporaryDir folder;
    std::shared_ptr<shell::ShellControlSource> control;
    QzMessenger* pluginSide = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(pluginSide, "proxy");
    std::unique_ptr<proxy_plugin::Proxy> proxy;
    std::vector<std::string> appLog;
};

} // namespace quenzit::test
