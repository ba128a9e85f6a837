#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

class HolderRegistry;
class OnDemandEditor;

// The on-demand Wi-Fi list screen's state for QML over OnDemandEditor. Set `registry` (Holders,
// or a test's) once; `entries` then follows the stored list and `selection` the screen's own
// selection (in list order).
//   check(text, edited)      {key, argument} of the dialog's message, or null when the text passes
//   addOrEdit(text, edited)  stores the dialog's result (edited null: a new entry)
//   toggle(entry), selectAll(), deleteSelected(), reorder(from, to)
class OnDemandState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(QStringList entries READ entries NOTIFY changed)
    Q_PROPERTY(QStringList selection READ selection NOTIFY changed)
    Q_PROPERTY(QString selectionKey READ selectionKey NOTIFY registryChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    explicit OnDemandState(QObject* parent = nullptr);
    ~OnDemandState() override;

    QObject* registry() const;
    void setRegistry(QObject* registry);
    QStringList entries() const;
    QStringList selection() const;
    QString selectionKey() const;
    int maxLength() const;

    Q_INVOKABLE QVariant check(const QString& text, const QVariant& edited) const;
    Q_INVOKABLE bool addOrEdit(const QString& text, const QVariant& edited);
    Q_INVOKABLE void toggle(const QString& entry);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void reorder(int from, int to);

signals:
    void registryChanged();
    void changed();

private:
    QPointer<HolderRegistry> m_registry;
    std::unique_ptr<OnDemandEditor> m_editor;
};

} // namespace quenzit
