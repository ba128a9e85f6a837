/*
 * Puts a controller access object behind QML properties: the kept secret goes in, and the shown
 * text, the revealed flag and the copy come from the access. A new kept secret replaces the whole
 * access object, so its revealed flag is not carried over.
 */
#include "external_controller_state.h"

#include "core/settings/external_controller_access.h"
#include "views/shell/system_tray_service.h"

namespace quenzit {

namespace {

ClipboardWriter& toolkitClipboard()
{
    // Static, so the pointer handed to each access object outlives the states that use it.
    static QtClipboardWriter clipboard;
    return clipboard;
}

} // namespace

ExternalControllerState::ExternalControllerState(QObject* parent)
    : QObject(parent)
    , m_access(std::make_unique<ExternalControllerAccess>(std::nullopt, &toolkitClipboard()))
{ }

ExternalControllerState::~ExternalControllerState() = default;

void ExternalControllerState::setKeptSecret(const QVariant& secret)
{
    if (secret == m_kept) {
        return;
    }
    m_kept = secret;
    std::optional<std::string> text;
    // Only non-empty text counts as a secret; null, a number or an empty string leaves the access
    // without one.
    if (secret.typeId() == QMetaType::QString && !secret.toString().isEmpty()) {
        text = secret.toString().toStdString();
    }
    m_access = std::make_unique<ExternalControllerAccess>(std::move(text), &toolkitClipboard());
    emit changed();
}

QString ExternalControllerState::address() const
{
    return ExternalControllerAccess::address();
}

QString ExternalControllerState::secret() const
{
    return m_access->shownSecret();
}

bool ExternalControllerState::hasSecret() const
{
    return m_access->hasSecret();
}

bool ExternalControllerState::revealed() const
{
    return m_access->revealed();
}

void ExternalControllerState::setRevealed(bool revealed)
{
    if (m_access->revealed() == revealed) {
        return;
    }
    m_access->setRevealed(revealed);
    emit changed();
}

bool ExternalControllerState::copySecret() const
{
    return m_access->copySecret();
}

} // namespace quenzit
