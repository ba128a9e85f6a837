/*
 * Presents an on-demand editor to QML. Setting a registry creates an editor over its container,
 * and the editor's callback emits changed(), on which QML reads the entries and the selection
 * again. Edits go straight to the editor. Without one, reads give empty values and edits do
 * nothing.
 */
#include "on_demand_state.h"

#include "core/settings/on_demand_list.h"
#include "state/holder_registry.h"

#include <QVariantMap>

namespace quenzit {

namespace {

std::optional<std::string> onDemandEdited(const QVariant& edited)
{
    // Null means that no existing entry is being edited; an empty string would still count as an
    // edited entry.
    if (!edited.isValid() || edited.isNull()) {
        return std::nullopt;
    }
    return edited.toString().toStdString();
}

QVariant onDemandMessage(const char* key)
{
    return QVariantMap {{QStringLiteral("key"), QString::fromLatin1(key)},
        {QStringLiteral("argument"), QStringLiteral("SSID")}};
}

} // namespace

OnDemandState::OnDemandState(QObject* parent)
    : QObject(parent)
{ }

// Defined here, where OnDemandEditor is a complete type, as the unique_ptr needs for deletion.
OnDemandState::~OnDemandState() = default;

QObject* OnDemandState::registry() const
{
    return m_registry.data();
}

void OnDemandState::setRegistry(QObject* registry)
{
    auto* next = qobject_cast<HolderRegistry*>(registry);
    if (next == m_registry) {
        return;
    }
    // Dropped before the new editor is made, so two editors never exist together; with a null
    // registry none is left.
    m_editor.reset();
    m_registry = next;
    if (m_registry) {
        m_editor = std::make_unique<OnDemandEditor>(m_registry->container(), [this] { emit changed(); });
    }
    // Both signals are needed: selectionKey is announced by the first, entries and selection by
    // the second.
    emit registryChanged();
    emit changed();
}

QStringList OnDemandState::entries() const
{
    QStringList out;
    if (m_editor) {
        for (const std::string& entry : m_editor->list()) {
            out.append(QString::fromStdString(entry));
        }
    }
    return out;
}

QStringList OnDemandState::selection() const
{
    QStringList out;
    if (m_editor) {
        // Walking the list rather than the selection gives list order and leaves out selected
        // entries that are no longer listed. With the list a, b, c and the selection c, a, the
        // result is a, c.
        for (const std::string& entry : m_editor->list()) {
            if (m_editor->selection().contains(entry)) {
                out.append(QString::fromStdString(entry));
            }
        }
    }
    return out;
}

QString OnDemandState::selectionKey() const
{
    return m_editor ? QString::fromStdString(m_editor->selectionKey()) : QString();
}

int OnDemandState::maxLength() const
{
    return kSsidMaxLength;
}

QVariant OnDemandState::check(const QString& text, const QVariant& edited) const
{
    // Without an editor there is nothing to compare with, so the text passes and no message is
    // given.
    const SsidCheck result
        = m_editor ? m_editor->check(text.toStdString(), onDemandEdited(edited)) : SsidCheck::valid;
    switch (result) {
    case SsidCheck::empty:
        return onDemandMessage("emptyTip");
    case SsidCheck::exists:
        return onDemandMessage("existsTip");
    case SsidCheck::valid:
        break;
    }
    return {};
}

bool OnDemandState::addOrEdit(const QString& text, const QVariant& edited)
{
    return m_editor && m_editor->addOrEdit(text.toStdString(), onDemandEdited(edited));
}

void OnDemandState::toggle(const QString& entry)
{
    if (m_editor) {
        m_editor->toggle(entry.toStdString());
    }
}

void OnDemandState::selectAll()
{
    if (m_editor) {
        m_editor->selectAll();
    }
}

void OnDemandState::deleteSelected()
{
    if (m_editor) {
        m_editor->deleteSelected();
    }
}

void OnDemandState::reorder(int from, int to)
{
    // A negative index is refused before the cast, which would turn -1 into the largest size_t.
    // Upper bounds are left to the editor.
    if (m_editor && from >= 0 && to >= 0) {
        m_editor->reorder(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    }
}

} // namespace quenzit
