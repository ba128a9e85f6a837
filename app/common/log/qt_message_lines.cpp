#include "common/log/qt_message_lines.h"

#include "common/log/console_line.h"
#include "quenzit/text/one_line.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <string>
#include <string_view>

namespace quenzit {

namespace {

std::atomic<std::FILE*> messageStream {nullptr};
std::atomic<QtMessageHandler> replaced {nullptr};

void writeMessageLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::FILE* const stream = messageStream.load();
    const QString formatted = qFormatLogMessage(type, context, message);
    if (!stream || formatted.isNull())
        return;
    // The pattern may add what breaks a line too (a backtrace, a line break of its own), so the
    // whole line is escaped, not the message alone.
    const QByteArray bytes = formatted.toUtf8();
    writeConsoleLine(
        stream, oneLine(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

} // namespace

QtMessageHandler keepQtMessagesOnOneLine(std::FILE* stream)
{
    messageStream.store(stream);
    const QtMessageHandler previous = qInstallMessageHandler(writeMessageLine);
    if (previous != writeMessageLine)
        replaced.store(previous);
    return replaced.load();
}

} // namespace quenzit
