#include "providers/log_export.h"

#include "common/files/app_path.h"
#include "common/files/file_utils.h"
#include "common/pickers/picker.h"
#include "quenzit/text/one_line.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <system_error>

namespace quenzit {

namespace {

// The export's text: one line per entry in its text form. A kernel's line comes as the kernel wrote
// it (a panic's trace, a terminal's colours), so each is escaped as the app's own lines are; a tab
// stays, and the app's lines, escaped already, stay as they are.
std::string encodeLogs(const FixedList<Log>& logs)
{
    std::string text;
    bool first = true;
    for (const Log& log : logs) {
        if (!first) {
            text += '\n';
        }
        first = false;
        appendOneLine(text, toString(log), EncodedSurrogate::eachByte, LineTab::kept);
    }
    return text;
}

} // namespace

QCoro::Task<bool> exportLogLines(
    FixedList<Log> logs, const AppPath& paths, Picker& picker, std::string fileName)
{
    // The list is a snapshot whose entries never change, so the worker may read it.
    QFuture<std::string> encoding = QtConcurrent::run([logs = std::move(logs)] { return encodeLogs(logs); });
    const std::string text = co_await encoding;
    const QString temporary = paths.tempFilePath();
    try {
        safeWriteAsString(fsPath(temporary), text);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(fsPath(temporary), ignored);
        throw;
    }
    // The dialog deletes the temporary file whatever the user answers.
    QCoro::Task<std::optional<QString>> saving
        = picker.saveFileWithPath(QString::fromStdString(fileName), temporary);
    const std::optional<QString> chosen = co_await std::move(saving);
    co_return chosen.has_value();
}

} // namespace quenzit
