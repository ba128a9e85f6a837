#pragma once

#include "common/pickers/file_dialog_service.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QQmlEngine;
class QWindow;

namespace quenzit {

// The file dialogs of the running app, shown with the toolkit's FileDialog (the platform's own
// dialog where there is one). Each call opens one dialog and answers when the user accepts or
// cancels it.
class QuickFileDialogService final : public QObject, public FileDialogService {
    Q_OBJECT

public:
    // The toolkit's FileDialog.
    static const QByteArray kFileDialogQml;

    // `parentWindow` may be null; the focused or first window then hosts the dialog.
    // `dialogQml` is the QML of the dialog: an object with FileDialog's properties fileMode,
    // currentFolder, nameFilters, selectedFile, parentWindow and visible, its open() and its
    // accepted() and rejected() signals; title and acceptLabel are set where it has them.
    QuickFileDialogService(QQmlEngine& engine, QWindow* parentWindow, QObject* parent = nullptr,
        QByteArray dialogQml = kFileDialogQml);

    QCoro::Task<std::optional<QString>> openFile(QString initialDirectory) override;
    QCoro::Task<std::optional<QString>> openImage(QString initialDirectory) override;
    // Titled with the catalogue's "Save".
    QCoro::Task<std::optional<QString>> saveFile(QString initialDirectory, QString fileName) override;
    // A save dialog under its own title.
    QCoro::Task<std::optional<QString>> saveFileTitled(
        QString initialDirectory, QString fileName, QString title);

    // The folder a dialog opens in: the asked one when it exists, else its nearest existing
    // parent, else the user's home folder.
    static QString existingFolder(const QString& asked);
    // The path the user chose in a dialog showing `folder`, from its `selected` file: a full path
    // (or one from the home folder, "~/...") typed into the name field is taken as typed; none
    // when nothing usable was chosen.
    static std::optional<QString> chosenPath(const QUrl& folder, const QUrl& selected);

signals:
    // Emitted with the dialog as soon as it is open; lets a test answer it.
    void dialogOpened(QObject* dialog);

private:
    enum class Mode { open, save };

    QCoro::Task<std::optional<QString>> run(
        Mode mode, QString initialDirectory, QString fileName, QStringList nameFilters, QString title = {});

    QQmlEngine& engine_;
    QPointer<QWindow> parentWindow_;
    QByteArray dialogQml_;
};

} // namespace quenzit
