#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace quenzit {

// What the app's window offers the C++ dialog routines: modal dialogs over its navigator and
// the status manager above it. The window's host implements it; tests fake it.
class DialogHost {
public:
    // Receives the value the dialog closed with; a null QVariant when it was dismissed.
    using Closed = std::function<void(const QVariant& value)>;

    // The shared dialogs the routines open by name.
    enum class Dialog { message, updatingMessages };

    virtual ~DialogHost() = default;

    // Opens `component` (a Component or its URL) with the properties as a modal dialog.
    virtual void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool filter, Closed closed)
        = 0;
    // Opens one of the shared dialogs.
    virtual void openDialog(Dialog dialog, const QVariantMap& properties, bool filter, Closed closed) = 0;
    // Hands a plain text to the status manager above the navigator.
    virtual void showStatusMessage(const QString& text) = 0;
};

// Awaits a value delivered once through a callback, also when the callback runs before the
// coroutine suspends.
template <class T> class CallbackAwaitable {
public:
    // The function to hand to the callback-taking routine.
    std::function<void(T)> callback()
    {
        return [state = m_state](T value) {
            if (state->value) {
                return;
            }
            state->value = std::move(value);
            if (auto waiting = std::exchange(state->waiting, {})) {
                waiting.resume();
            }
        };
    }

    bool await_ready() const noexcept { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_state->waiting = handle; }
    T await_resume() { return std::move(*m_state->value); }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiting;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quenzit
