#pragma once

#include "common/json/json_decode.h"
#include "core/override/container_handle.h"
#include "providers/profile_state_holders.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>

namespace quenzit {

// The scope of one editor sheet: a nested state container over the app's (or a test's) in which
// the record under edit (a custom proxy group, a custom rule) starts from a given value. Every
// page of the sheet works in this scope through `handle`, so they all see and change the same
// record; the record ends with the scope and reaches the database only when the sheet saves it.
//
// QML reads the record as `value` (a map with its field names; numbers as QML numbers) and `json`
// (exact, 64-bit ids included), and changes it with `update(json)` (the whole record) or
// `setField(name, value)` (one field, the others kept exactly). An unchanged record tells nothing.
class EditedItemScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString json READ json NOTIFY valueChanged)
    Q_PROPERTY(QObject* handle READ handle CONSTANT)

public:
    ~EditedItemScope() override;

    ProviderContainer& container() { return m_scope->container(); }
    HolderRegistry& registry() { return m_scope->registry(); }
    // A container handle over the scope's container: what the sheet's pages are given.
    ContainerHandle* handle() const { return m_handle.get(); }

    QVariant value() const;
    QString json() const;
    // Replaces the record by the one in the JSON text; false (nothing changed) for a text that
    // is not such a record.
    Q_INVOKABLE bool update(const QString& json);
    // Replaces one field by a value from QML (null clears an optional field); false when the
    // result is not a valid record.
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);

signals:
    void valueChanged();

protected:
    explicit EditedItemScope(std::unique_ptr<EditorScope> scope, QObject* parent);
    // Starts following the record; called once the derived scope is complete.
    void follow();

    virtual Json currentJson() const = 0;
    // Throws for JSON that is not a record.
    virtual void storeJson(const Json& json) = 0;
    virtual Subscription listenRecord() = 0;

    std::unique_ptr<EditorScope> m_scope;

private:
    std::unique_ptr<ContainerHandle> m_handle;
    Subscription m_record;
};

// The scope over one notifier holder of the record type. C++ reads the record with `current()`
// and changes it with `update(function)`, which stores the result only when it differs.
template <class N> class EditedValueScope final : public EditedItemScope {
public:
    using Value = typename N::State;

    EditedValueScope(
        std::unique_ptr<EditorScope> scope, const NotifierProvider<N>& holder, QObject* parent = nullptr)
        : EditedItemScope(std::move(scope), parent)
        , m_holder(holder)
    {
        follow();
    }

    Value current() const { return m_scope->container().read(m_holder); }
    template <class F>
    requires std::is_invocable_v<F, const Value&>
    void update(F&& function) { m_scope->container().notifier(m_holder)->update(std::forward<F>(function)); }
    using EditedItemScope::update;

protected:
    Json currentJson() const override { return toJson(current()); }
    void storeJson(const Json& json) override
    {
        Value next = Value::fromJson(json);
        update([&next](const Value&) { return next; });
    }
    Subscription listenRecord() override
    {
        return m_scope->container().listen(
            m_holder, [this](const auto*, const auto&) { emit valueChanged(); });
    }

private:
    const NotifierProvider<N>& m_holder;
};

using ProxyGroupEditorScope = EditedValueScope<ProxyGroupProvider>;
using RuleEditorScope = EditedValueScope<RuleProvider>;

// The custom proxy-group editor's scope with the group edited, or the adding default.
std::unique_ptr<ProxyGroupEditorScope> makeProxyGroupEditorScope(
    ProviderContainer& parent, std::optional<ProxyGroup> edited);
// The custom rule editor's scope with the rule edited, or Rule::init() for adding.
std::unique_ptr<RuleEditorScope> makeRuleEditorScope(ProviderContainer& parent, std::optional<Rule> edited);

// A JSON value from what QML hands over (maps, lists, texts, numbers, flags, null).
Json variantToJson(const QVariant& value);

} // namespace quenzit
