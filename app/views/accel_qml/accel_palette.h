#pragma once

#include "accel/theme/app_palette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quenzit {

class HolderBinding;

// The palette of the account screens, AppColors in QML. It follows the brightness the app uses
// (currentBrightnessProvider), or the platform's while no state container exists; the colours
// come from one table shared with the core. Shadows are lists of {color, blur, dx, dy}, drawn in
// order.
class AccelPalette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppColors)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString brightness READ brightness NOTIFY darkChanged)
    // "dark" or "light" chosen by a harness without state (the gallery, view tests); empty: none.
    Q_PROPERTY(QString chosen READ chosen WRITE setChosen NOTIFY darkChanged)
    Q_PROPERTY(bool platformDark READ platformDark CONSTANT)

    Q_PROPERTY(QColor pageBg READ pageBg NOTIFY darkChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceLow READ surfaceLow NOTIFY darkChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY darkChanged)
    Q_PROPERTY(QColor primaryAction READ primaryAction NOTIFY darkChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY darkChanged)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY darkChanged)
    Q_PROPERTY(QColor featureText READ featureText NOTIFY darkChanged)
    Q_PROPERTY(QColor border READ border NOTIFY darkChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY darkChanged)
    Q_PROPERTY(QColor onPrimaryAction READ onPrimaryAction NOTIFY darkChanged)
    Q_PROPERTY(QVariantList cardShadow READ cardShadow NOTIFY darkChanged)
    Q_PROPERTY(QVariantList selectedShadow READ selectedShadow NOTIFY darkChanged)
    Q_PROPERTY(QVariantList navItemShadow READ navItemShadow NOTIFY darkChanged)

    // The message bar's colours, and the amber of pending states: the same in both modes.
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)

public:
    explicit AccelPalette(QObject* parent = nullptr);

    bool dark();
    QString brightness() { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    QString chosen() const { return chosen_; }
    void setChosen(const QString& chosen);
    // The platform's brightness: its window colour is dark.
    static bool platformDark();

    QColor pageBg() { return color(&AppPalette::pageBg); }
    QColor surface() { return color(&AppPalette::surface); }
    QColor surfaceLow() { return color(&AppPalette::surfaceLow); }
    QColor textPrimary() { return color(&AppPalette::textPrimary); }
    QColor primaryAction() { return color(&AppPalette::primaryAction); }
    QColor textSecondary() { return color(&AppPalette::textSecondary); }
    QColor textTertiary() { return color(&AppPalette::textTertiary); }
    QColor featureText() { return color(&AppPalette::featureText); }
    QColor border() { return color(&AppPalette::border); }
    QColor mutedText() { return color(&AppPalette::mutedText); }
    QColor onPrimaryAction() { return color(&AppPalette::onPrimaryAction); }
    QVariantList cardShadow();
    QVariantList selectedShadow();
    QVariantList navItemShadow();
    static QColor success() { return QColor(0x10, 0xB9, 0x81); }
    static QColor danger() { return QColor(0xEF, 0x44, 0x44); }
    static QColor amber() { return QColor(0xFB, 0xBF, 0x24); }

    // A colour by the role name a controller gives ("amber", "success", "danger", "textPrimary",
    // "textSecondary", "featureText"); `otherwise` for any other name ("outline"), which the
    // caller passes (Theme.outline) so that its binding follows it.
    Q_INVOKABLE QColor role(const QString& name, const QColor& otherwise);
    // The green wash of success marks, at an alpha of 0 to 1.
    Q_INVOKABLE QColor greenBg(double alpha = 0.1) const;

signals:
    void darkChanged();

private:
    AppPalette palette();
    QColor color(Argb AppPalette::*member) { return QColor::fromRgba(palette().*member); }
    void bindBrightness();
    void recheck();

    QPointer<HolderBinding> brightness_;
    bool lastDark_ = false;
    QString chosen_;
};

} // namespace quenzit
