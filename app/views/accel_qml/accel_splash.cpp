/*
 * Leaves the walk up the item tree to nearestMarked, which looks for the accelSplashPage mark.
 */
#include "views/accel_qml/accel_splash.h"

#include "views/navigation/context_shortcuts.h"

namespace quenzit {

AccelSplash::AccelSplash(QObject* parent)
    : QObject(parent)
{ }

QObject* AccelSplash::of(QQuickItem* item) const
{
    return nearestMarked(item, "accelSplashPage");
}

} // namespace quenzit
