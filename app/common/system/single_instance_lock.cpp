#include "common/system/single_instance_lock.h"

#include "common/files/app_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace quenzit {

SingleInstanceLock::SingleInstanceLock(QString path)
    : path_(std::move(path))
{ }

SingleInstanceLock& SingleInstanceLock::instance()
{
    static SingleInstanceLock lock(AppPath::instance().lockFilePath());
    return lock;
}

#ifndef _WIN32

SingleInstanceLock::~SingleInstanceLock()
{
    // Only a test ever destroys a lock; the app's lives until the process ends.
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

bool SingleInstanceLock::acquire()
{
    if (held_)
        return true;
    // A first start has no home folder yet; without it no instance could ever start.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QByteArray native = QFile::encodeName(path_);
    // Close-on-exec: the kernel and other children must not keep the lock alive.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    held_ = true;
    return true;
}

#endif

} // namespace quenzit
