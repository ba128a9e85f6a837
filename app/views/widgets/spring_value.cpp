/*
 * Exposes a SpringTween to QML: setTarget starts or redirects a run, advance moves it on, and
 * jumpTo ends it at a value.
 */
#include "views/widgets/spring_value.h"

namespace quenzit {

SpringValue::SpringValue(QObject* parent)
    : QObject(parent)
{ }

void SpringValue::setTarget(qreal target)
{
    // Before the first target the comparison is skipped, so even one equal to the tween's initial
    // target is recorded and announced.
    if (initialised_ && target == tween_.target())
        return;
    const bool wasRunning = tween_.isRunning();
    if (initialised_) {
        tween_.retarget(target);
    } else {
        // The first target is where it starts: nothing moves at creation.
        tween_.set(target);
        initialised_ = true;
    }
    emit targetChanged();
    emit valueChanged();
    if (wasRunning != tween_.isRunning())
        emit runningChanged();
}

void SpringValue::advance(qreal seconds)
{
    // Frames while at rest emit nothing, so bindings are not evaluated again.
    if (!tween_.isRunning())
        return;
    tween_.advance(seconds);
    emit valueChanged();
    if (!tween_.isRunning())
        emit runningChanged();
}

void SpringValue::jumpTo(qreal value)
{
    const bool wasRunning = tween_.isRunning();
    tween_.set(value);
    initialised_ = true;
    emit targetChanged();
    emit valueChanged();
    if (wasRunning)
        emit runningChanged();
}

} // namespace quenzit
