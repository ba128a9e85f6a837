#include "core/settings/tools_actions.h"

#include "common/diagnostics/diagnostic_log_service.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "core/actions/action_hooks.h"
#include "core/service/windows.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"

#include <QDir>
#include <QPointer>

#include <filesystem>

namespace quenzit {

namespace {

QString toolsText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tells the actions object, when it is still there, that an action has ended, whichever way.
QCoro::Task<> toolsActionThenDone(QCoro::Task<> action, QPointer<ToolsActions> actions, QString name)
{
    struct Done {
        QPointer<ToolsActions> actions;
        QString name;
        ~Done()
        {
            if (actions)
                QMetaObject::invokeMethod(actions, "done", Qt::QueuedConnection, Q_ARG(QString, name));
        }
    } done {std::move(actions), std::move(name)};
    co_await std::move(action);
}

QCoro::Task<> toolsExportAction(ToolsServices services)
{
    auto exporting = exportDiagnosticLog(*services.global, *services.diagnostics);
    co_await std::move(exporting);
}

} // namespace

std::string localeOptionKey(const std::optional<std::string>& option)
{
    return option ? *option : std::string("defaultText");
}

std::optional<std::string> currentLocaleOption(const std::optional<std::string>& stored)
{
    const std::optional<LocaleParts> parts = Utils().getLocaleForString(stored);
    if (!parts || parts->language.empty())
        return std::nullopt;
    std::string text = parts->language;
    for (const std::string* part : {&parts->script, &parts->country}) {
        if (!part->empty())
            text += "_" + *part;
    }
    return text;
}

QString loopbackToolCommand(const QString& executableDir)
{
    const QString path = QDir::toNativeSeparators(QDir(executableDir).filePath(toolsText(kLoopbackToolName)));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

bool openLoopbackTool(Windows& windows, const QString& executableDir)
{
    return windows.runas(loopbackToolCommand(executableDir), QString());
}

QCoro::Task<bool> exportDiagnosticLog(GlobalState& global, DiagnosticLogService& service)
{
    GuardOptions options;
    options.title = std::string(kDiagnosticExportTitle);
    // Named first: GCC 12 can destroy a temporary task twice inside co_await.
    auto guarded = global.safeRun(
        [&service]() -> QCoro::Task<std::optional<QString>> {
            try {
                auto exporting = service.exportEncrypted();
                co_return co_await std::move(exporting);
            } catch (const std::filesystem::filesystem_error& failure) {
                // The chosen place could not take the file: the user picks another; the paths
                // and the system's words stay in the log.
                throw ShownError(AppLocalizations().saveFileFailed(), failure.what());
            }
        },
        std::move(options));
    const GuardResult<std::optional<QString>> saved = co_await std::move(guarded);
    if (!saved || !*saved)
        co_return false;
    // Plain information: Confirm alone.
    auto shown
        = global.showMessage(toolsText(kDiagnosticExported), toolsText(kDiagnosticMessageTitle), false);
    co_await std::move(shown);
    co_return true;
}

QCoro::Task<> clearDiagnosticLog(GlobalState& global, DiagnosticLogService& service)
{
    auto clearing = service.clear();
    co_await std::move(clearing);
    auto shown = global.showMessage(toolsText(kDiagnosticCleared), toolsText(kDiagnosticMessageTitle), false);
    co_await std::move(shown);
}

ToolsActions::ToolsActions(ToolsServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

void ToolsActions::openLoopback()
{
    const ToolsServices used = services();
    if (used.windows)
        openLoopbackTool(*used.windows, used.executableDir);
    emit done(QStringLiteral("loopback"));
}

void ToolsActions::exportDiagnosticLog()
{
    const ToolsServices used = services();
    // The guard catches the export's own failures; what escapes it goes to the unhandled errors.
    runDetached(toolsActionThenDone(toolsExportAction(used), this, QStringLiteral("export")));
}

void ToolsActions::clearDiagnosticLog()
{
    const ToolsServices used = services();
    // A failed deletion goes to the unhandled errors and nothing is announced.
    runDetached(toolsActionThenDone(
        quenzit::clearDiagnosticLog(*used.global, *used.diagnostics), this, QStringLiteral("clear")));
}

} // namespace quenzit
