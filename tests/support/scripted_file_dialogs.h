#pragma once

#include "common/pickers/file_dialog_service.h"

#include <QStringList>

#include <optional>

namespace quenzit::testkit {

// Answers each dialog with a prepared path, or cancels when none is prepared, and records where
// each dialog started and what name the save dialog proposed. Answers are copied before
// co_return, which GCC 12 would otherwise move out of the member.
class ScriptedFileDialogs final : public FileDialogService {
public:
    std::optional<QString> fileAnswer;
    std::optional<QString> imageAnswer;
    std::optional<QString> saveAnswer;
    QStringList startDirectories;
    QStringList proposedNames;

    QCoro::Task<std::optional<QString>> openFile(QString initialDirectory) override
    {
        startDirectories << initialDirectory;
        std::optional<QString> answer = fileAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> openImage(QString initialDirectory) override
    {
        startDirectories << initialDirectory;
        std::optional<QString> answer = imageAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString initialDirectory, QString fileName) override
    {
        startDirectories << initialDirectory;
        proposedNames << fileName;
        std::optional<QString> answer = saveAnswer;
        co_return answer;
    }
};

} // namespace quenzit::testkit
