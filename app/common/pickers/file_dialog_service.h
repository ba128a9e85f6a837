#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quenzit {

// The platform's file dialogs. Every call answers the chosen path, or nothing when the user
// cancels; a cancellation is a result, never an error.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;

    // One existing file of any type.
    virtual QCoro::Task<std::optional<QString>> openFile(QString initialDirectory) = 0;
    // One existing image file.
    virtual QCoro::Task<std::optional<QString>> openImage(QString initialDirectory) = 0;
    // Where to save a file, proposing `fileName`.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString initialDirectory, QString fileName) = 0;
};

} // namespace quenzit
