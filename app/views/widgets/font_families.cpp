/*
 * Checks a fixed table of font families against the installed ones and registers a substitution
 * for those found. An absent family is logged and collected for the caller, and the loop goes on,
 * so the rest are still set up.
 */
#include "font_families.h"

#include "common/log/common_print.h"

#include <QFont>
#include <QFontDatabase>

namespace quenzit {

namespace {

struct FontFamily {
    const char* name; // the name the views use; empty when they use the family directly
    const char* installed;
};

constexpr FontFamily kFamilies[] = {
    {"Icons", "Material Icons"},
    {"JetBrainsMono", "JetBrains Mono"},
    {"Twemoji", "Noto Color Emoji"},
    {"HanSans", "Noto Sans CJK SC"},
};

} // namespace

QStringList installFontFamilies()
{
    const QStringList available = QFontDatabase::families();
    QStringList missing;
    for (const FontFamily& family : kFamilies) {
        const QString installed = QString::fromLatin1(family.installed);
        const QString name = QString::fromLatin1(family.name);
        if (!available.contains(installed, Qt::CaseInsensitive)) {
            // An entry without its own name is reported by its installed family.
            const QString shown = name.isEmpty() ? installed : name;
            missing << shown;
            commonPrint().log(QStringLiteral("font family %1 (%2) is missing; the default family is used")
                                  .arg(shown, installed)
                                  .toStdString(),
                LogLevel::warning);
            continue;
        }
        // With an empty name the views already ask for the installed family, so there is nothing
        // to map.
        if (!name.isEmpty())
            QFont::insertSubstitution(name, installed);
    }
    return missing;
}

} // namespace quenzit
