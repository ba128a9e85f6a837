/*
 * Translates the tools page's language choice between QML texts and the optional strings of the
 * core locale functions, where an empty text in QML matches no value in the core. It also checks
 * page files and gathers the live services that the inherited tool actions work on.
 */
#include "views/settings/tools_bridge.h"

#include "common/diagnostics/diagnostic_log_service.h"
#include "common/files/app_path.h"
#include "core/service/windows.h"
#include "providers/global_state.h"

#include <QFile>
#include <QQmlFile>

namespace quenzit {

QStringList ToolsRulesBridge::localeOptions() const
{
    QStringList options {QString()};
    for (std::string_view locale : kToolsLocales)
        options.append(QString::fromUtf8(locale.data(), static_cast<qsizetype>(locale.size())));
    return options;
}

QString ToolsRulesBridge::localeKey(const QString& option) const
{
    std::optional<std::string> value;
    if (!option.isEmpty())
        value = option.toStdString();
    return QString::fromStdString(localeOptionKey(value));
}

QString ToolsRulesBridge::currentLocale(const QVariant& stored) const
{
    std::optional<std::string> text;
    // Null from QML and an unset variant both become no value, so neither reaches the core as an
    // empty string.
    if (stored.isValid() && !stored.isNull())
        text = stored.toString().toStdString();
    return QString::fromStdString(currentLocaleOption(text).value_or(std::string()));
}

QVariant ToolsRulesBridge::storedLocale(const QVariant& option) const
{
    // A dismissal (null) counts as choosing none.
    if (!option.isValid() || option.isNull() || option.toString().isEmpty())
        return QVariant();
    return option.toString();
}

bool ToolsRulesBridge::pageExists(const QUrl& url) const
{
    // A network URL gives an empty path and so counts as absent; a qrc URL becomes a ":/" path
    // that QFile can look up.
    const QString path = QQmlFile::urlToLocalFileOrQrc(url);
    return !path.isEmpty() && QFile::exists(path);
}

ToolsServices ToolsController::services() const
{
    return ToolsServices {&GlobalState::instance(), &DiagnosticLogService::instance(), Windows::instance(),
        AppPath::instance().executableDirPath()};
}

} // namespace quenzit
