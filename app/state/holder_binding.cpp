/*
 * Carries values between a holder and a screen's property, signalling only real changes. Failed
 * writes are logged and reported as false, leaving the error property alone.
 */
#include "state/holder_binding.h"

#include <QLoggingCategory>

namespace quenzit {

namespace {
Q_LOGGING_CATEGORY(lcBinding, "quenzit.state.binding")
}

HolderBinding::HolderBinding(QString holder, Writer writer)
    : m_holder(std::move(holder))
    , m_writer(std::move(writer))
{ }

HolderBinding::~HolderBinding() = default;

bool HolderBinding::write(const QVariant& value)
{
    if (!m_writer) {
        qCWarning(lcBinding) << m_holder << "is read-only";
        return false;
    }
    try {
        m_writer(value);
        return true;
    } catch (const std::exception& failure) {
        qCWarning(lcBinding) << "storing into" << m_holder << "failed:" << failure.what();
        return false;
    }
}

// The last value stays readable after this.
void HolderBinding::release()
{
    m_subscription.close();
}

void HolderBinding::setValue(QVariant value)
{
    // QVariant can call different types equal, such as int 1 and double 1.0, so a change of type
    // alone also counts.
    if (m_value == value && m_value.metaType() == value.metaType()) {
        return;
    }
    m_value = std::move(value);
    emit valueChanged();
}

void HolderBinding::setError(QString error)
{
    if (m_error == error) {
        return;
    }
    m_error = std::move(error);
    emit errorChanged();
}

} // namespace quenzit
