#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quenzit {

class HolderBinding;

// What the account screens' palette (AppColors) reads: the brightness the app uses
// (currentBrightnessProvider), or the platform's while no state container exists, and the colours
// and shadows for a brightness.
class AccelPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    // "dark" or "light" chosen by a harness without state (the gallery, view tests); empty: none.
    Q_PROPERTY(bool platformDark READ platformDark CONSTANT)
    Q_PROPERTY(QString chosen READ chosen WRITE setChosen NOTIFY darkChanged)

public:
    explicit AccelPalette(QObject* parent = nullptr);

    bool dark();
    QString chosen() const { return chosen_; }
    void setChosen(const QString& chosen);
    // The platform's brightness: its window colour is dark.
    static bool platformDark();

    // {pageBg, surface, …, cardShadow: [{color, blur, dx, dy}, …], selectedShadow, navItemShadow}.
    Q_INVOKABLE QVariantMap colors(bool dark) const;
    Q_INVOKABLE QColor greenBg(double alpha) const;

signals:
    void darkChanged();

private:
    void bindBrightness();
    void recheck();

    QPointer<HolderBinding> brightness_;
    bool lastDark_ = false;
    QString chosen_;
};

} // namespace quenzit
