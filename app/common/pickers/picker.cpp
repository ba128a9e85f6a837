/*
 * Runs the pick and save flows as coroutines. Each one waits for a dialog, ends with nothing when
 * the user cancels, and otherwise does its file or QR work on the chosen path after resuming.
 * Failures leave through the task as exceptions. The picker must outlive a running task, since
 * members are used after the wait.
 */
#include "common/pickers/picker.h"

#include "common/files/file_utils.h"
#include "common/text/text_utils.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace quenzit {

namespace {

// QFile reports a failed open by its return value; it is turned into a filesystem_error so callers
// catch one type. The code is io_error whatever the cause was.
QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::filesystem::filesystem_error(
            "cannot read the picked file", fsPath(path), std::make_error_code(std::errc::io_error));
    }
    return file.readAll();
}

} // namespace

// Both services are kept as references and must outlive the picker.
Picker::Picker(FileDialogService& dialogs, QrCodeReader& qrReader, QString downloadDirectory,
    MessageSource invalidQrMessage)
    : dialogs_(dialogs)
    , qrReader_(qrReader)
    , downloadDirectory_(std::move(downloadDirectory))
    , invalidQrMessage_(std::move(invalidQrMessage))
{ }

QCoro::Task<std::optional<PickedFile>> Picker::pickerFile(bool withData)
{
    const QString directory = downloadDirectory_;
    const std::optional<QString> path = co_await dialogs_.openFile(directory);
    if (!path)
        co_return std::nullopt;
    PickedFile file;
    file.path = *path;
    file.name = QFileInfo(file.path).fileName();
    // Without `withData` the bytes stay unset, which differs from an empty file, whose bytes are
    // set but have length zero.
    if (withData)
        file.bytes = readWhole(*path);
    co_return file;
}

QCoro::Task<std::optional<QString>> Picker::saveFile(QString fileName, QByteArray bytes)
{
    const QString directory = downloadDirectory_;
    const std::optional<QString> target = co_await dialogs_.saveFile(directory, fileName);
    if (!target)
        co_return std::nullopt;
    safeWriteAsBytes(fsPath(*target), bytes);
    co_return target;
}

QCoro::Task<std::optional<QString>> Picker::saveFileWithPath(QString fileName, QString sourcePath)
{
    const std::filesystem::path source = fsPath(sourcePath);
    // Creating the missing source as an empty file gives the copy below something to work on.
    if (!std::filesystem::exists(source))
        safeWriteAsBytes(source, QByteArray());
    const QString directory = downloadDirectory_;
    std::optional<QString> target;
    try {
        target = co_await dialogs_.saveFile(directory, fileName);
        if (target)
            safeCopy(source, fsPath(*target));
    } catch (...) {
        // The non-throwing overload is needed: an error from this removal would otherwise replace
        // the one being rethrown.
        std::error_code ignored;
        std::filesystem::remove(source, ignored);
        throw;
    }
    // Reached after a copy and after a cancel alike; in the second case `target` is still empty
    // and is returned so.
    safeDelete(source);
    co_return target;
}

QCoro::Task<std::optional<std::string>> Picker::pickerConfigQRCode()
{
    const QString directory = downloadDirectory_;
    const std::optional<QString> image = co_await dialogs_.openImage(directory);
    if (!image)
        co_return std::nullopt;
    const std::optional<std::string> text = qrReader_.readFirstQrText(*image);
    // A missing code and a code without a URL end in the same error. The message is fetched only
    // now, so it follows the language in use at the moment of failure.
    if (!text || !isUrl(*text))
        throw InvalidQrCodeError(invalidQrMessage_());
    co_return text;
}

} // namespace quenzit
