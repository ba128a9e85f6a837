#pragma once

#include "common/view/spring_simulation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// A number that springs to its `target` (the tab bar's spring: no overshoot), from the value
// shown at the moment the target changes. Frame time comes from outside (a FrameAnimation calls
// advance), so tests can step it.
class SpringValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    explicit SpringValue(QObject* parent = nullptr);

    qreal target() const { return tween_.target(); }
    void setTarget(qreal target);
    qreal value() const { return tween_.value(); }
    bool isRunning() const { return tween_.isRunning(); }

    Q_INVOKABLE void advance(qreal seconds);
    // Jumps to a value without a run.
    Q_INVOKABLE void jumpTo(qreal value);

signals:
    void targetChanged();
    void valueChanged();
    void runningChanged();

private:
    SpringTween tween_;
    bool initialised_ = false;
};

} // namespace quenzit
