#pragma once

#include "common/pickers/file_dialog_service.h"
#include "common/pickers/qr_code_reader.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace quenzit {

// A file the user picked.
struct PickedFile {
    QString name;
    QString path;
    std::optional<QByteArray> bytes; // loaded only when asked for

    bool operator==(const PickedFile&) const = default;
};

// An image that holds no QR code with a URL. Its message is the localised request to upload a
// valid QR code, ready to be shown.
class InvalidQrCodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File, image and QR-code picking. Every dialog starts in the download directory. A
// cancellation answers nothing; file errors while reading, writing, copying or deleting reach
// the caller as std::filesystem::filesystem_error.
class Picker {
public:
    using MessageSource = std::function<std::string()>;

    // `invalidQrMessage` gives the message of InvalidQrCodeError in the current language.
    Picker(FileDialogService& dialogs, QrCodeReader& qrReader, QString downloadDirectory,
        MessageSource invalidQrMessage);

    QCoro::Task<std::optional<PickedFile>> pickerFile(bool withData = true);

    // Asks where to save and writes the bytes there; answers the chosen path.
    QCoro::Task<std::optional<QString>> saveFile(QString fileName, QByteArray bytes);

    // Hands a temporary file to the user: asks where to save it and copies it there. The
    // source is deleted in every case, saved or not; a missing source is saved as an empty file.
    QCoro::Task<std::optional<QString>> saveFileWithPath(QString fileName, QString sourcePath);

    // The URL in the first QR code of an image the user picks; nothing when cancelled. Throws
    // InvalidQrCodeError when the image holds no code, or a code whose text is not a URL.
    QCoro::Task<std::optional<std::string>> pickerConfigQRCode();

private:
    FileDialogService& dialogs_;
    QrCodeReader& qrReader_;
    QString downloadDirectory_;
    MessageSource invalidQrMessage_;
};

} // namespace quenzit
