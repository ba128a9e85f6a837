#include "common/log/qt_message_lines.h"

#include "quenzit/text/one_line.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <string>
#include <string_view>

namespace quenzit {

namespace {

std::atomic<QtMessageHandler> passedOnTo {nullptr};

void oneLineMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray bytes = message.toUtf8();
    const std::string line
        = oneLine(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (const QtMessageHandler next = passedOnTo.load())
        next(type, context, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

} // namespace

QtMessageHandler keepQtMessagesOnOneLine()
{
    const QtMessageHandler previous = qInstallMessageHandler(oneLineMessage);
    if (previous != oneLineMessage)
        passedOnTo.store(previous);
    return passedOnTo.load();
}

} // namespace quenzit
