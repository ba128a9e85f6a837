#pragma once

#include "core/settings/hotkey_rules.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <vector>

namespace quenzit {

// The hardware keyboard from the toolkit's key events: every key press and release the
// application receives, the physical key taken from the native scan code (X11 keycodes here,
// Windows scan codes there) or, for synthesized events, from the key. Held keys are tracked from
// presses and releases and forgotten when the application's window loses focus.
class QtHardwareKeyboard final : public QObject, public HardwareKeyboard {
    Q_OBJECT

public:
    // The process's one keyboard, watching from its first use.
    static QtHardwareKeyboard& instance();

    std::vector<std::uint32_t> heldKeys() const override { return held_; }
    int addHandler(Handler handler) override;
    void removeHandler(int handle) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtHardwareKeyboard();
    void tell(const KeyboardKeyEvent& event);

    std::vector<std::uint32_t> held_;
    std::map<int, Handler> handlers_;
    int nextHandle_ = 1;
};

// Listens to the hardware keyboard while it exists (the hotkey recorder makes one when it opens
// and drops it when it closes): keyEvent(physicalKey, kind, heldKeys), kind "down", "repeat" or
// "up", keys as numbers.
class KeyboardListener : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeyboardListener(QObject* parent = nullptr);
    ~KeyboardListener() override;

signals:
    void keyEvent(double physicalKey, const QString& kind, const QVariantList& heldKeys);

private:
    int handle_ = 0;
};

} // namespace quenzit
