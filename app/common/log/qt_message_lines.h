#pragma once

#include <QtGlobal>

#include <cstdio>

namespace quenzit {

// Qt's own messages (the QML engine's warnings, qDebug and qWarning lines) carry texts from
// outside as well, such as a proxy's or a group's name, and come from any thread. From this call on
// each message is written to `stream` as one line in Qt's message pattern (qSetMessagePattern, the
// QT_MESSAGE_PATTERN variable), mended and escaped as the app log's lines are (appLogLine), through
// the one writer of the client's console (writeConsoleLine): Qt's own handler writes on its own, so
// a long message came out in pieces, and cut the other writers' lines. A message the pattern leaves
// nothing of is not written, as Qt does. Returns the handler that was in place before the first
// call; calling it again only changes the stream.
QtMessageHandler keepQtMessagesOnOneLine(std::FILE* stream = stderr);

} // namespace quenzit
