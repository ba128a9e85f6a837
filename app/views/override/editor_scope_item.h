#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

namespace quenzit {

class ProviderContainer;

// An editor sheet's scope for QML (the record under edit, see EditedItemScope). Made once the
// element is complete, over the container of `containerHandle` (a test's or the gallery's) or
// else the app's, starting from `initial` (the record as JSON text; empty: the adding default).
// The sheet gives `handle` to its pages; `value`, `json`, `update` and `setField` are the record.
//
//   ProxyGroupScope { id: scope; initial: groupJson }      RuleScope { initial: "" }
//   scope.handle, scope.value.name, scope.setField("icon", text), scope.update(json)
class EditorScopeItem : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(
        QObject* containerHandle READ containerHandle WRITE setContainerHandle NOTIFY containerHandleChanged)
    Q_PROPERTY(QString initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY scopeChanged)
    Q_PROPERTY(QObject* scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(QObject* handle READ handle NOTIFY scopeChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString json READ json NOTIFY valueChanged)

public:
    explicit EditorScopeItem(QObject* parent = nullptr);
    ~EditorScopeItem() override;

    QObject* containerHandle() const { return m_containerHandle; }
    void setContainerHandle(QObject* handle);
    QString initial() const { return m_initial; }
    void setInitial(const QString& json);
    bool ready() const { return m_scope != nullptr; }
    QObject* scope() const { return m_scope; }
    QObject* handle() const;
    QVariant value() const;
    QString json() const;

    Q_INVOKABLE bool update(const QString& json);
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void containerHandleChanged();
    void initialChanged();
    void scopeChanged();
    void valueChanged();
    // The starting record was not a valid record; no scope was made.
    void failed();

protected:
    // The handle's factory for this kind of scope ("proxyGroupScope").
    virtual const char* factoryName() const = 0;
    // The scope over the app's own container.
    virtual QObject* makeOwn(ProviderContainer& container, const QString& json) const = 0;

private:
    QPointer<QObject> m_containerHandle;
    QString m_initial;
    QObject* m_scope = nullptr;
};

class ProxyGroupScopeItem : public EditorScopeItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProxyGroupScope)

public:
    using EditorScopeItem::EditorScopeItem;

protected:
    const char* factoryName() const override { return "proxyGroupScope"; }
    QObject* makeOwn(ProviderContainer& container, const QString& json) const override;
};

class RuleScopeItem : public EditorScopeItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RuleScope)

public:
    using EditorScopeItem::EditorScopeItem;

protected:
    const char* factoryName() const override { return "ruleScope"; }
    QObject* makeOwn(ProviderContainer& container, const QString& json) const override;
};

} // namespace quenzit
