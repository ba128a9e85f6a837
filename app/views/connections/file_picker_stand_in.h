#pragma once

#include "common/files/app_path.h"
#include "common/pickers/file_dialog_service.h"
#include "common/pickers/picker.h"
#include "common/pickers/qr_code_reader.h"

#include <QObject>
#include <QTemporaryDir>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

// The file pickers of a screen shown without the app's state (view tests, the gallery): every
// save dialog answers `answer` at once (empty: the user cancels), open dialogs are cancelled,
// and what was asked is counted. Temporary files are staged in a folder of its own.
class FilePickerStandIn : public QObject, public FileDialogService, public QrCodeReader {
    Q_OBJECT
    QML_ELEMENT
    // The path the save dialog answers; empty cancels.
    Q_PROPERTY(QString answer MEMBER m_answer NOTIFY changed)
    // Save dialogs opened so far, and the file name the last one proposed.
    Q_PROPERTY(int asked READ asked NOTIFY changed)
    Q_PROPERTY(QString offeredName READ offeredName NOTIFY changed)

public:
    explicit FilePickerStandIn(QObject* parent = nullptr);
    ~FilePickerStandIn() override;

    int asked() const { return m_asked; }
    QString offeredName() const { return m_offeredName; }
    Picker& picker() { return *m_picker; }
    const AppPath& paths() const { return *m_paths; }

    // A path inside the stand-in's own folder, for `answer`.
    Q_INVOKABLE QString pathFor(const QString& name) const;
    // The text of a file (a saved one); null when there is none to read.
    Q_INVOKABLE QVariant readText(const QString& path) const;

    QCoro::Task<std::optional<QString>> openFile(QString initialDirectory) override;
    QCoro::Task<std::optional<QString>> openImage(QString initialDirectory) override;
    QCoro::Task<std::optional<QString>> saveFile(QString initialDirectory, QString fileName) override;
    std::optional<std::string> readFirstQrText(const QString& imagePath) override;

signals:
    void changed();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppPath> m_paths;
    std::unique_ptr<Picker> m_picker;
    QString m_answer;
    int m_asked = 0;
    QString m_offeredName;
    int m_nextId = 0;
};

} // namespace quenzit
