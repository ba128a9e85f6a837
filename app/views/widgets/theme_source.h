#pragma once

#include "common/view/baseline_color_scheme.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace quenzit {

// Where the Theme singleton takes its colour roles and text scale from. The roles come from a
// role source for the current brightness: the baseline light and dark schemes until start-up
// installs the source of the generated scheme (setRoleSource), after which Theme follows the
// user's theme settings with no change to any widget. `dark` and `textScaleFactor` are written
// by the application root (and by the gallery and the tests).
class ThemeSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(
        qreal textScaleFactor READ textScaleFactor WRITE setTextScaleFactor NOTIFY textScaleFactorChanged)
    Q_PROPERTY(QVariantMap roles READ roles NOTIFY rolesChanged)
    // Lengths that follow the text scale: ap grows and shrinks, mAp only shrinks.
    Q_PROPERTY(qreal apFactor READ apFactor NOTIFY textScaleFactorChanged)
    Q_PROPERTY(qreal mApFactor READ mApFactor NOTIFY textScaleFactorChanged)

public:
    using RoleSource = std::function<ColorRoles(bool dark)>;

    // One source serves every engine of the process, as the theme is process-wide.
    static ThemeSource* instance();
    static ThemeSource* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    bool dark() const { return dark_; }
    void setDark(bool dark);
    qreal textScaleFactor() const { return textScaleFactor_; }
    void setTextScaleFactor(qreal factor);
    QVariantMap roles() const { return roles_; }
    qreal apFactor() const;
    qreal mApFactor() const;

    // Replaces the role source (an empty one restores the baseline) and reads it at once.
    void setRoleSource(RoleSource source);
    // Reads the role source again, for a source whose scheme changed.
    Q_INVOKABLE void refresh();

signals:
    void darkChanged();
    void textScaleFactorChanged();
    void rolesChanged();

private:
    ThemeSource();

    RoleSource source_;
    bool dark_ = false;
    qreal textScaleFactor_ = 1;
    QVariantMap roles_;
};

} // namespace quenzit
