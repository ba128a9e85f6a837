#pragma once

#include "common/system/clipboard_writer.h"
#include "core/shell/tray.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace quenzit {

// The desktop's system tray (needs a QApplication). Entries are rebuilt on every menu change;
// each chosen entry goes to the listener with a copy of its record.
class SystemTrayService final : public QObject, public TrayService {
    Q_OBJECT

public:
    explicit SystemTrayService(QObject* parent = nullptr);
    ~SystemTrayService() override;

    void setIcon(const QString& path) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(std::vector<TrayMenuEntry> menu) override;
    void popUpContextMenu() override;
    void destroy() override;
    void setListener(TrayListener* listener) override { listener_ = listener; }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    TrayListener* listener_ = nullptr;
};

// The toolkit's clipboard.
class QtClipboardWriter final : public ClipboardWriter {
public:
    void setText(const QString& text) override;
};

} // namespace quenzit
