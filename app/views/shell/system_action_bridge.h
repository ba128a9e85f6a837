#pragma once

#include <QObject>

namespace quenzit {

class ProviderContainer;

// The close request and exit for QML: the root's Ctrl+W shortcut and the home page's last back.
class SystemActionBridge final : public QObject {
    Q_OBJECT

public:
    SystemActionBridge(ProviderContainer& container, QObject* parent = nullptr);

    Q_INVOKABLE void handleBackOrExit();
    Q_INVOKABLE void handleExit();

private:
    ProviderContainer& container_;
};

} // namespace quenzit
