#pragma once

#include "common/view/input_page.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

// The list rows' decisions as QML sees them:
//   ListRules.visualPosition(index, list, hidden)  "start", "middle", "end" or "startAndEnd"
//   ListRules.positionInGroup(index, count)          the same for rows that all show
//   ListRules.addFieldCheck(text, callerRejected)    "valid", "callerError" or "empty"
//   ListRules.offersReset(fieldText, resetValue)     Reset instead of Cancel (resetValue may be null)
class ListRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ListRules)
    QML_SINGLETON

public:
    explicit ListRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE QString visualPosition(int index, const QStringList& list, const QStringList& hidden) const;
    Q_INVOKABLE QString positionInGroup(int index, int count) const;
    Q_INVOKABLE QString addFieldCheck(const QString& text, bool callerRejected) const;
    Q_INVOKABLE bool offersReset(const QString& fieldText, const QVariant& resetValue) const;
};

// The editing state of a list or map input page. `isMap` and `items` (a list of texts, or a list
// of { key, value }) are taken when the page is set up (the end of its creation in QML); `entries`
// then follows every change as [{ key, value, id }]. The page edits its own copy: the owner passing
// its list again later, equal or changed, leaves the edits as they are, and the page's result
// replaces that list when the page is left.
class InputPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool isMap READ isMap WRITE setIsMap NOTIFY reset)
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY reset)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(QStringList selection READ selection NOTIFY changed)
    Q_PROPERTY(bool isChanged READ isChanged NOTIFY changed)

public:
    explicit InputPageState(QObject* parent = nullptr);
    ~InputPageState() override;

    bool isMap() const { return isMap_; }
    void setIsMap(bool isMap);
    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    QVariantList entries() const;
    QStringList selection() const;
    bool isChanged() const;

    Q_INVOKABLE bool isTaken(const QString& text, const QVariant& editedId) const;
    // `result`: a text (list page) or { key, value }; `editedId` null for Add.
    Q_INVOKABLE void addOrEdit(const QVariant& result, const QVariant& editedId);
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void resetEntries();
    Q_INVOKABLE bool back();
    // The page's result: a list of texts, or an ordered list of { key, value }.
    Q_INVOKABLE QVariant result() const;

    void classBegin() override;
    void componentComplete() override;

signals:
    void reset();
    void changed();

private:
    void rebuild();

    // Until set up, each of `isMap` and `items` builds the entries again.
    bool setUp_ = false;
    bool isMap_ = false;
    QVariantList items_;
    std::unique_ptr<InputPageModel> model_;
};

} // namespace quenzit
