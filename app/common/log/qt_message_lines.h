#pragma once

#include <QtGlobal>

namespace quenzit {

// Qt's own messages (the QML engine's warnings, qDebug and qWarning lines) carry texts from
// outside as well, such as a proxy's or a group's name: from this call on each message is passed to
// the handler that was in place as one line, mended and escaped as the app log's lines are
// (appLogLine). Returns that handler. Calling it again changes nothing.
QtMessageHandler keepQtMessagesOnOneLine();

} // namespace quenzit
