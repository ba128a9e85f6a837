#ifdef _WIN32

#include "common/system/single_instance_lock.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quenzit {

SingleInstanceLock::~SingleInstanceLock()
{
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool SingleInstanceLock::acquire()
{
    if (held_)
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const std::wstring path = QDir::toNativeSeparators(path_).toStdWString();
    // Not inheritable: children never hold the lock. Sharing stays open so that a second
    // process reaches the lock itself and is refused there.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED whole {};
    if (!LockFileEx(
            file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return false;
    }
    // Emptied only once the lock is ours, so a refused process never touches the holder's file.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    held_ = true;
    return true;
}

} // namespace quenzit

#endif
