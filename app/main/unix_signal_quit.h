#pragma once

#include <QObject>

namespace quenzit {

// Turns SIGTERM and SIGINT into a normal, orderly exit on the UI thread. A signal handler may
// only write to a file descriptor, so it wakes the event loop through a socket pair.
class UnixSignalQuit : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalQuit(QObject* parent = nullptr);
    ~UnixSignalQuit() override;

signals:
    void quitRequested();
};

} // namespace quenzit
