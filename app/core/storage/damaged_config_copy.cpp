/*
 * Saves a stored settings text that cannot be used as settings to a file of its own, before
 * defaults replace it. The text is written byte for byte as the store gave it, and failing to
 * write it is only logged, so the caller can go on.
 */
#include "core/storage/damaged_config_copy.h"

#include "common/json/json_decode.h"
#include "common/log/common_print.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace quenzit {

std::optional<QString> keepUnreadableConfigBeside(
    const Preferences& preferences, const QString& preferencesPath)
{
    PreferencesStore* store = preferences.store();
    if (!store)
        return std::nullopt;
    const std::optional<std::string> text = store->getString(Preferences::kConfigKey);
    if (!text)
        return std::nullopt;
    try {
        // Valid JSON of another kind, such as [] or 3, is kept just like text that does not parse.
        if (decodeJson(*text).is_object())
            return std::nullopt;
    } catch (const JsonDecodeError&) { }

    const QString base = preferencesPath + QStringLiteral(".config-damaged-")
        + QString::number(QDateTime::currentMSecsSinceEpoch());
    QString target = base;
    // A taken name gets -1, then -2, and so on.
    for (int attempt = 1; QFileInfo::exists(target); ++attempt)
        target = base + QLatin1Char('-') + QString::number(attempt);
    QFile file(target);
    // NewOnly refuses a file that appeared after the check above, and flush() brings out buffered
    // write errors before success is logged.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && file.write(text->data(), qint64(text->size())) == qint64(text->size()) && file.flush()) {
        commonPrint().log("The unreadable settings were copied to " + target.toStdString()
                + "; defaults are used and saved over them",
            LogLevel::warning);
        return target;
    }
    commonPrint().log("The unreadable settings could not be copied to " + target.toStdString() + ": "
            + file.errorString().toStdString(),
        LogLevel::warning);
    return std::nullopt;
}

} // namespace quenzit
