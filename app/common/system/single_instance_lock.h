#pragma once

#include <QString>

#include <cstdint>

namespace quenzit {

// Keeps a second process of the app from running: an exclusive, non-blocking lock on the whole
// lock file. The open handle, and with it the lock, stays until the process ends; the system
// releases it when the process dies in any way. Child processes do not inherit it.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(QString path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // The app's one lock, on AppPath's lock file.
    static SingleInstanceLock& instance();

    // Creates the file (and its folder) when missing, opens it for writing and empties it, and
    // takes the lock. False on any failure, above all a lock another process holds. Once held,
    // later calls answer true.
    bool acquire();
    bool held() const { return held_; }

private:
    QString path_;
    bool held_ = false;
    std::intptr_t handle_ = -1; // a descriptor here, a HANDLE on Windows
};

} // namespace quenzit
