#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

class StartToggle;

// The dashboard's layout decisions for QML. Cards are named by their kind ("tunButton").
//   DashboardRules.columns(contentWidth)          grid columns
//   DashboardRules.spacing(textScale)              both grid spacings
//   DashboardRules.shown(storedNames)              the cards shown, stored order
//   DashboardRules.addable(shownNames)             the cards the add sheet offers
//   DashboardRules.span(name)                      grid columns a card spans
//   DashboardRules.widgetHeight(rows, textScale)   card height
//   DashboardRules.countryFlag(code)               flag text of a country code
//   DashboardRules.legendFits(room, up, down)      whether the traffic legend is shown
class DashboardRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DashboardRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int columns(double contentWidth) const;
    Q_INVOKABLE double spacing(double textScale) const;
    Q_INVOKABLE QStringList shown(const QStringList& stored) const;
    Q_INVOKABLE QStringList addable(const QStringList& shown) const;
    Q_INVOKABLE int span(const QString& name) const;
    Q_INVOKABLE double widgetHeight(double rows, double textScale) const;
    Q_INVOKABLE QString countryFlag(const QString& code) const;
    Q_INVOKABLE bool legendFits(double room, double uploadWidth, double downloadWidth) const;
    // "hh:mm:ss" of a run time in milliseconds (none: "00:00:00").
    Q_INVOKABLE QString timeText(const QVariant& runTime) const;
    // A text of the run time's form to size the start button by.
    Q_INVOKABLE QString timeSample() const;
    // { value, unit } of a byte count.
    Q_INVOKABLE QVariantMap traffic(double bytes) const;
    // The card colours derived from the scheme: { upload, download, connected }.
    Q_INVOKABLE QVariantMap colors(const QVariantMap& scheme) const;
};

// The dashboard page's edit state: edit mode and the cards the add sheet offers, recomputed from
// the cards shown.
class DashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEdit READ isEdit WRITE setIsEdit NOTIFY isEditChanged)
    Q_PROPERTY(QStringList addable READ addable NOTIFY addableChanged)

public:
    using QObject::QObject;

    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool isEdit);
    QStringList addable() const { return m_addable; }

    // The cards now on the grid.
    Q_INVOKABLE void updateShown(const QStringList& shown);

signals:
    void isEditChanged();
    void addableChanged();

private:
    bool m_isEdit = false;
    QStringList m_addable;
};

// The start button's state for QML. The screen feeds the proxy's real state and start-up flag;
// presses go out debounced. Without the application's state container (tests, gallery) a request
// is announced through `requested` and counts as ended at once.
class StartToggleItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool isStart READ isStart WRITE setIsStart NOTIFY isStartChanged)
    Q_PROPERTY(bool initialised MEMBER m_initialised NOTIFY initialisedChanged)

public:
    explicit StartToggleItem(QObject* parent = nullptr);
    ~StartToggleItem() override;

    bool started() const;
    bool isStart() const { return m_isStart; }
    void setIsStart(bool isStart);

    Q_INVOKABLE void press();

signals:
    void startedChanged();
    void isStartChanged();
    void initialisedChanged();
    void requested(bool isStart, bool isInit);

private:
    bool m_isStart = false;
    bool m_initialised = true;
    std::unique_ptr<StartToggle> m_toggle;
};

// The dashboard's writes to the application: mode, kernel restart after confirmation, the TUN and
// system-proxy switches (each changing one field) and the stored card arrangement.
class DashboardActionsBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DashboardActions)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void changeMode(const QString& mode);
    // Confirms with the text of the key, then restarts the kernel without waiting.
    Q_INVOKABLE void confirmRestart(const QString& messageKey);
    Q_INVOKABLE void showTip(const QString& titleKey, const QString& messageKey);
    Q_INVOKABLE void setTunEnable(bool enable);
    Q_INVOKABLE void setSystemProxy(bool enable);
    // Stores the arrangement; an empty one is never stored.
    Q_INVOKABLE void saveWidgets(const QStringList& names);
};

} // namespace quenzit
