#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <utility>

namespace quenzit {

// What a screen binds to: the current value of one holder as a property with a change signal.
// While the binding lives it listens to the holder, which keeps an auto-dispose holder alive;
// releasing or destroying the binding lets the holder go.
class HolderBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString holder READ holder CONSTANT)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool writable READ writable CONSTANT)

public:
    using Writer = std::function<void(const QVariant&)>;

    template <class H, class ToVariant>
    static HolderBinding* create(
        ProviderContainer& container, const H& holder, ToVariant toVariant, Writer writer = {})
    {
        return createNamed(holder.toString(), container, holder, toVariant, std::move(writer));
    }

    // The same under a name of the caller's: a selection of a holder has no name of its own.
    template <class H, class ToVariant>
    static HolderBinding* createNamed(
        QString name, ProviderContainer& container, const H& holder, ToVariant toVariant, Writer writer = {})
    {
        auto* binding = new HolderBinding(std::move(name), std::move(writer));
        try {
            binding->m_subscription = container.listen(
                holder,
                [binding, toVariant](const auto*, const auto& next) { binding->setValue(toVariant(next)); },
                true);
        } catch (const std::exception& failure) {
            binding->setError(QString::fromUtf8(failure.what()));
        }
        return binding;
    }

    ~HolderBinding() override;

    QString holder() const { return m_holder; }
    QVariant value() const { return m_value; }
    QString error() const { return m_error; }
    bool writable() const { return static_cast<bool>(m_writer); }

    // Stores a new value in a writable holder; false for a read-only one or a failed store.
    Q_INVOKABLE bool write(const QVariant& value);
    // Stops following the holder now rather than when the binding is collected.
    Q_INVOKABLE void release();

signals:
    void valueChanged();
    void errorChanged();

private:
    HolderBinding(QString holder, Writer writer);
    void setValue(QVariant value);
    void setError(QString error);

    QString m_holder;
    Writer m_writer;
    Subscription m_subscription;
    QVariant m_value;
    QString m_error;
};

} // namespace quenzit
