/*
 * Tracks a container handle and a profile id and hands both, resolved, to the subclass's
 * attachTo(). A changed property leads there again through reattach(), once an attach has been
 * asked for.
 */
#include "core/override/profile_bound_controller.h"

namespace quenzit {

void ProfileBoundController::setContainerHandle(QObject* handle)
{
    if (handle == m_containerHandle) {
        return;
    }
    m_containerHandle = handle;
    emit containerHandleChanged();
    reattach();
}

void ProfileBoundController::setProfileId(const QString& id)
{
    if (id == m_profileId) {
        return;
    }
    m_profileId = id;
    emit profileIdChanged();
    reattach();
}

void ProfileBoundController::attach()
{
    m_attachAsked = true;
    bool ok = false;
    const qint64 id = m_profileId.toLongLong(&ok);
    // An id that does not parse as a number is passed on as no profile, so attachTo() still runs
    // and can drop its old listeners.
    attachTo(containerOf(m_containerHandle), ok ? std::optional<std::int64_t>(id) : std::nullopt);
}

void ProfileBoundController::componentComplete()
{
    m_complete = true;
    attach();
}

void ProfileBoundController::reattach()
{
    if (m_complete && m_attachAsked) {
        attach();
    }
}

} // namespace quenzit
