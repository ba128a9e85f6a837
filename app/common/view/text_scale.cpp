/*
 * Turns a text-size percentage into a scale factor; the platform's one comes from the registry on
 * Windows, is 1.0 elsewhere, and is kept after the first request.
 */
#include "common/view/text_scale.h"

#ifdef _WIN32
#include <QSettings>
#endif

namespace quenzit {

double textScaleFactorFromPercent(std::optional<long long> percent)
{
    if (!percent || *percent <= 0)
        return 1.0;
    return double(*percent) / 100.0;
}

double platformTextScaleFactor()
{
#ifdef _WIN32
    const QSettings accessibility(
        QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Accessibility"), QSettings::NativeFormat);
    bool ok = false;
    const long long percent = accessibility.value(QStringLiteral("TextScaleFactor")).toLongLong(&ok);
    // A value that is absent or not a number leaves `ok` false and ends as 1.0; 150 gives 1.5.
    return textScaleFactorFromPercent(ok ? std::optional<long long>(percent) : std::nullopt);
#else
    return textScaleFactorFromPercent(std::nullopt);
#endif
}

double defaultTextScaleFactor()
{
    static const double factor = platformTextScaleFactor();
    return factor;
}

} // namespace quenzit
