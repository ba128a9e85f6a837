/*
 * Shows one QML file dialog per call and gives its answer through a coroutine. The public calls
 * differ in mode, filters and title and all end in run(), which creates the dialog, sets its
 * properties, opens it and waits for DialogOutcome to report the end. existingFolder() prepares
 * the starting folder before the dialog opens, and chosenPath() interprets the selection after it
 * was accepted. A dialog that could not be created, shown or accepted gives nullopt, as does a
 * selection without a usable path.
 */
#include "quick_file_dialog_service.h"

#include "dialog_outcome.h"
#include "l10n/app_localizations.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace quenzit {

namespace {

// FileDialog.fileMode values.
constexpr int kOpenFile = 0;
constexpr int kSaveFile = 2;

} // namespace

// The default QML text; the constructor accepts another, which run() compiles anew for each
// dialog.
const QByteArray QuickFileDialogService::kFileDialogQml = "import QtQuick.Dialogs\nFileDialog {}\n";

QuickFileDialogService::QuickFileDialogService(
    QQmlEngine& engine, QWindow* parentWindow, QObject* parent, QByteArray dialogQml)
    : QObject(parent)
    , engine_(engine)
    , parentWindow_(parentWindow)
    , dialogQml_(std::move(dialogQml))
{ }

QCoro::Task<std::optional<QString>> QuickFileDialogService::openFile(QString initialDirectory)
{
    const QStringList filters {QStringLiteral("All files (*)")};
    co_return co_await run(Mode::open, initialDirectory, QString(), filters);
}

QCoro::Task<std::optional<QString>> QuickFileDialogService::openImage(QString initialDirectory)
{
    const QStringList filters {
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), QStringLiteral("All files (*)")};
    co_return co_await run(Mode::open, initialDirectory, QString(), filters);
}

QCoro::Task<std::optional<QString>> QuickFileDialogService::saveFile(
    QString initialDirectory, QString fileName)
{
    co_return co_await saveFileTitled(initialDirectory, fileName, AppLocalizations().save());
}

QCoro::Task<std::optional<QString>> QuickFileDialogService::saveFileTitled(
    QString initialDirectory, QString fileName, QString title)
{
    const QStringList filters {QStringLiteral("All files (*)")};
    co_return co_await run(Mode::save, initialDirectory, fileName, filters, title);
}

QString QuickFileDialogService::existingFolder(const QString& asked)
{
    if (asked.isEmpty())
        return QDir::homePath();
    // Made absolute first, so that the climb below works on a path that has a root.
    QString path = QDir::cleanPath(QFileInfo(asked).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        // Climbs one level per turn: if only /home/a exists, /home/a/x/y becomes /home/a/x and
        // then /home/a. A root is its own parent, which is what ends the loop when nothing on the
        // way exists.
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

QCoro::Task<std::optional<QString>> QuickFileDialogService::run(
    Mode mode, QString initialDirectory, QString fileName, QStringList nameFilters, QString title)
{
    QQmlComponent component(&engine_);
    component.setData(dialogQml_, QUrl());
    // The coroutine's frame owns the dialog, so it lives through the wait below and is destroyed
    // when run() ends, whichever way it ends.
    std::unique_ptr<QObject> dialog(component.create());
    if (!dialog)
        co_return std::nullopt;
    // A folder that is not there (a fresh account's downloads) would open on nothing.
    initialDirectory = existingFolder(initialDirectory);
    const QUrl folder = QUrl::fromLocalFile(initialDirectory);
    // The property is looked up first because setProperty() with an undeclared name would merely
    // add a dynamic property to the object.
    if (!title.isEmpty() && dialog->metaObject()->indexOfProperty("title") >= 0)
        dialog->setProperty("title", title);
    // The toolkit's own dialog says "Open" on its button in every mode unless told otherwise.
    if (mode == Mode::save && dialog->metaObject()->indexOfProperty("acceptLabel") >= 0)
        dialog->setProperty("acceptLabel", AppLocalizations().save());
    dialog->setProperty("fileMode", mode == Mode::save ? kSaveFile : kOpenFile);
    dialog->setProperty("currentFolder", folder);
    dialog->setProperty("nameFilters", nameFilters);
    if (!fileName.isEmpty()) {
        // Built on the folder as corrected above and not on the one asked for, so the proposed
        // file lies in the folder that is shown.
        const QUrl proposed = QUrl::fromLocalFile(QDir(initialDirectory).filePath(fileName));
        dialog->setProperty("selectedFile", proposed);
    }
    // The toolkit's own dialog, used where the platform has none, lives inside a window.
    QWindow* window = parentWindow_ ? parentWindow_.data() : QGuiApplication::focusWindow();
    if (!window && !QGuiApplication::topLevelWindows().isEmpty())
        window = QGuiApplication::topLevelWindows().constFirst();
    if (window)
        dialog->setProperty("parentWindow", QVariant::fromValue(window));

    DialogOutcome outcome(dialog.get());
    // The wait is set up before open(), so a receiver of dialogOpened that answers the dialog at
    // once finds it already listening.
    auto finished = qCoro(&outcome, &DialogOutcome::finished);
    QMetaObject::invokeMethod(dialog.get(), "open");
    // A dialog that could not be shown (no platform dialog and no fallback) never finishes;
    // answer as if cancelled rather than wait forever.
    if (!dialog->property("visible").toBool()) {
        qWarning("[APP] the file dialog could not be shown");
        co_return std::nullopt;
    }
    emit dialogOpened(dialog.get());
    // An empty result, meaning the wait ended without the signal's value, is treated like a
    // rejection.
    const std::optional<bool> accepted = co_await std::move(finished);
    if (!accepted || !*accepted)
        co_return std::nullopt;
    const std::optional<QString> chosen
        = chosenPath(dialog->property("currentFolder").toUrl(), dialog->property("selectedFile").toUrl());
    if (!chosen)
        co_return std::nullopt;
    co_return *chosen;
}

std::optional<QString> QuickFileDialogService::chosenPath(const QUrl& folder, const QUrl& selected)
{
    // A URL without a scheme is not a local file to QUrl, so its text is taken instead.
    const QString path
        = selected.isLocalFile() ? selected.toLocalFile() : selected.toString(QUrl::PreferLocalFile);
    if (path.isEmpty())
        return std::nullopt;
    // The toolkit's own dialog puts whatever is typed in its name field behind the folder, so a
    // full path typed there arrives as "<folder>/<full path>" (and without a scheme).
    if (folder.isLocalFile()) {
        // The closing slash keeps the folder /home/a from matching a path such as /home/ab/x.
        QString prefix = folder.toLocalFile();
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        if (path.startsWith(prefix)) {
            // With the folder /home/a, the path "/home/a//etc/x.yaml" leaves "/etc/x.yaml", which
            // is absolute and is returned. "/home/a/~/b.txt" leaves "~/b.txt", which is resolved
            // in the home folder. A plain "b.txt" matches neither test, and the whole path is used
            // below.
            const QString typed = path.mid(prefix.size());
            if (QDir::isAbsolutePath(typed))
                return QDir::cleanPath(typed);
            if (typed.startsWith(QLatin1String("~/")))
                return QDir::cleanPath(QDir::home().filePath(typed.mid(2)));
        }
    }
    // A relative path is refused, since it would be resolved against the working directory and not
    // the folder shown.
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

} // namespace quenzit
