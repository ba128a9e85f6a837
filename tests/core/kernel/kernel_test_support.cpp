/*
 * Runs Qt event-driven code in tests that have no event loop of their own, by making one
 * application object and processing events until a condition holds. Log queries match line
 * prefixes. The fake pipe server stores the handler it is given, through which tests push frames.
 */
#include "kernel_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quenzit::test {

void ensureQtApp()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kernel_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

bool pumpUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool LogCapture::contains(LogLevel level, const std::string& prefix) const
{
    for (const auto& [lineLevel, text] : lines)
        if (lineLevel == level && text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::size_t LogCapture::count(const std::string& prefix) const
{
    std::size_t n = 0;
    for (const auto& line : lines)
        n += line.second.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

std::optional<std::string> FakeIpcBridge::restartIpcServer(const std::string& pipeName, FrameHandler handler)
{
    startedNames.push_back(pipeName);
    // A scripted error returns before the handler is stored.
    if (startError)
        return startError;
    handler_ = std::move(handler);
    return std::nullopt;
}

std::optional<std::string> FakeIpcBridge::sendIpcMessage(const QByteArray& message)
{
    sent.push_back(message.toStdString());
    return std::nullopt;
}

} // namespace quenzit::test
