#pragma once

// The recording tray steered and observed through the shell control: every drawing goes to the
// control's log, and the control's tray steps are carried out once each. Not built for Windows.
#ifndef _WIN32

#include "core/shell/tray.h"

#include "shell_control.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace quenzit {

class ControlledTray final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollMs = 250;

    ControlledTray(RecordingTrayService& service, std::shared_ptr<shell::ShellControlSource> control,
        QObject* parent = nullptr);

private:
    void logDrawing();
    void poll();

    RecordingTrayService& service_;
    std::shared_ptr<shell::ShellControlSource> control_;
    QTimer timer_;
    std::int64_t lastStep_ = 0;
};

} // namespace quenzit

#endif
