/*
 * Drives a tray icon and its menu and forwards clicks to one listener, which may be unset. The
 * menu is not attached to the icon: a right click just tells the listener, and the menu opens when
 * popUpContextMenu() is called. The clipboard writer beside it is independent.
 */
#include "system_tray_service.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

namespace quenzit {

SystemTrayService::SystemTrayService(QObject* parent)
    : QObject(parent)
    , icon_(std::make_unique<QSystemTrayIcon>())
    , menu_(std::make_unique<QMenu>())
{
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!listener_)
            return;
        // Other reasons, such as a double or middle click, are dropped.
        if (reason == QSystemTrayIcon::Trigger)
            listener_->onTrayIconMouseDown();
        else if (reason == QSystemTrayIcon::Context)
            listener_->onTrayIconRightMouseDown();
    });
}

SystemTrayService::~SystemTrayService() = default;

void SystemTrayService::setIcon(const QString& path)
{
    icon_->setIcon(QIcon(path));
    icon_->show();
}

void SystemTrayService::setToolTip(const QString& text)
{
    icon_->setToolTip(text);
}

void SystemTrayService::setContextMenu(std::vector<TrayMenuEntry> menu)
{
    // Clearing deletes the old actions and their connections with them.
    menu_->clear();
    for (const TrayMenuEntry& entry : menu) {
        if (entry.kind == TrayMenuEntry::Kind::separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.label);
        action->setEnabled(entry.enabled);
        if (entry.kind == TrayMenuEntry::Kind::checkbox) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        // The entry is captured by copy because the vector dies with this call; its checked value
        // stays the one the menu was built with, although Qt toggles the action.
        connect(action, &QAction::triggered, this, [this, entry] {
            if (listener_)
                listener_->onTrayMenuItemClick(entry);
        });
    }
}

void SystemTrayService::popUpContextMenu()
{
    menu_->popup(QCursor::pos());
}

void SystemTrayService::destroy()
{
    // The icon object is kept, so a later setIcon() shows it again.
    icon_->hide();
}

void QtClipboardWriter::setText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace quenzit
