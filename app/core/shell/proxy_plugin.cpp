/*
 * Switches the system proxy by method-channel calls and keeps a small JSON file as a mark that the
 * app set it. A start writes the mark and then sends its request; a stop sends its request and
 * removes the mark only on a true answer. markedPort reads the port back. The replies of both
 * calls go through booleanAnswer.
 */
#include "core/shell/proxy_plugin.h"

#include "common/files/app_path.h"
#include "common/files/atomic_file.h"
#include "common/system/method_call.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace quenzit::proxy_plugin {
namespace {

std::optional<bool> booleanAnswer(const channel::EncodableValue& answer, const char* method)
{
    if (answer.isNull())
        return std::nullopt;
    if (const auto* value = answer.getIf<bool>())
        return *value;
    throw PlatformException(
        "UNEXPECTED_ANSWER", std::string(method) + " answered neither a Boolean nor null");
}

} // namespace

Proxy::Proxy(QzMessenger* messenger, QString markPath, CoreLogSink log)
    : channel_(messenger, kChannelName)
    , markPath_(std::move(markPath))
    , log_(std::move(log))
{ }

Proxy& Proxy::instance()
{
    static Proxy proxy(appMessenger(), AppPath::instance().systemProxyMarkPath());
    return proxy;
}

QCoro::Task<std::optional<bool>> Proxy::startProxy(int port, std::vector<std::string> bypass)
{
    // Written before the request, so that a run that ends while the call is pending still leaves
    // the mark.
    mark(port);
    channel::EncodableList list;
    for (auto& entry : bypass)
        list.emplace_back(std::move(entry));
    channel::EncodableMap arguments {
        {channel::EncodableValue("port"), channel::EncodableValue(static_cast<std::int64_t>(port))},
        {channel::EncodableValue("bypassDomain"), channel::EncodableValue(std::move(list))},
    };
    auto asking = invokeChannelMethod(channel_, "StartProxy", channel::EncodableValue(std::move(arguments)));
    const channel::EncodableValue answer = co_await std::move(asking);
    co_return booleanAnswer(answer, "StartProxy");
}

QCoro::Task<std::optional<bool>> Proxy::stopProxy()
{
    auto asking = invokeChannelMethod(channel_, "StopProxy");
    const channel::EncodableValue answer = co_await std::move(asking);
    const std::optional<bool> result = booleanAnswer(answer, "StopProxy");
    // Compares the optional itself: false and a null answer both keep the mark, as the proxy may
    // still be set.
    if (result == true)
        dropMark();
    co_return result;
}

void Proxy::mark(int port)
{
    try {
        // For port 7890 the file holds {"port":7890}, the key that markedPort looks up.
        replaceFileAtomically(
            markPath_, QByteArray::fromStdString(nlohmann::json {{"port", port}}.dump()), true);
    } catch (const std::exception& error) {
        // The user's proxy matters more than the mark: start all the same.
        log_(LogLevel::warning, std::string("system proxy mark not written: ") + error.what());
    }
}

std::optional<int> Proxy::markedPort() const
{
    QFile file(markPath_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Broken text makes parse throw, and a missing key makes at throw, so a damaged mark reads
    // like an absent one.
    try {
        const auto json = nlohmann::json::parse(file.readAll().toStdString());
        const auto port = json.at("port");
        if (!port.is_number_integer())
            return std::nullopt;
        return port.get<int>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Proxy::dropMark()
{
    QFile::remove(markPath_);
}

} // namespace quenzit::proxy_plugin
