#include "quick_file_dialog_service.h"

#include "dialog_outcome.h"

#include <QCoro/QCoroSignal>
#include <QDir>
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
    const QStringList filters {QStringLiteral("All files (*)")};
    co_return co_await run(Mode::save, initialDirectory, fileName, filters);
}

QCoro::Task<std::optional<QString>> QuickFileDialogService::run(
    Mode mode, QString initialDirectory, QString fileName, QStringList nameFilters)
{
    QQmlComponent component(&engine_);
    component.setData(dialogQml_, QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    if (!dialog)
        co_return std::nullopt;
    const QUrl folder = QUrl::fromLocalFile(initialDirectory);
    dialog->setProperty("fileMode", mode == Mode::save ? kSaveFile : kOpenFile);
    dialog->setProperty("currentFolder", folder);
    dialog->setProperty("nameFilters", nameFilters);
    if (!fileName.isEmpty()) {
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
    auto finished = qCoro(&outcome, &DialogOutcome::finished);
    QMetaObject::invokeMethod(dialog.get(), "open");
    // A dialog that could not be shown (no platform dialog and no fallback) never finishes;
    // answer as if cancelled rather than wait forever.
    if (!dialog->property("visible").toBool()) {
        qWarning("[APP] the file dialog could not be shown");
        co_return std::nullopt;
    }
    emit dialogOpened(dialog.get());
    const std::optional<bool> accepted = co_await std::move(finished);
    if (!accepted || !*accepted)
        co_return std::nullopt;
    const QUrl chosen = dialog->property("selectedFile").toUrl();
    if (!chosen.isLocalFile())
        co_return std::nullopt;
    co_return chosen.toLocalFile();
}

} // namespace quenzit
