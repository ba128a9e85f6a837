/*
 * Reads system facts through Qt and the operating system anew on each call; the object itself
 * holds just the package name and the account reader. Memory and connectivity throw when they
 * cannot be read, so callers of device and network must expect a runtime_error. A failed memory
 * read therefore costs the whole device answer.
 */
#include "common/diagnostics/system_diagnostic_facts.h"

#include "common/diagnostics/diagnostic_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkInformation>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quenzit {

namespace {

std::int64_t physicalMemoryMB()
{
#ifdef _WIN32
    MEMORYSTATUSEX status {};
    // Windows requires the structure's size to be set before the call, which fails otherwise.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        throw std::runtime_error("memory status unavailable");
    return static_cast<std::int64_t>(status.ullTotalPhys / (1024 * 1024));
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf reports failure as -1, so both values are checked before they are multiplied.
    if (pages <= 0 || pageSize <= 0)
        throw std::runtime_error("memory size unavailable");
    // Widening comes before the multiplication, because long may have 32 bits: 2097152 pages of
    // 4096 bytes exceed that range and give 8192 here.
    return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
#endif
}

} // namespace

SystemDiagnosticFacts::SystemDiagnosticFacts(QString packageName, AccountReader account)
    : packageName_(std::move(packageName))
    , account_(std::move(account))
{ }

SystemDiagnosticFacts& SystemDiagnosticFacts::instance()
{
    // Built on the first call and kept for the rest of the run, with no account reader until
    // setAccountReader supplies one.
    static SystemDiagnosticFacts facts(QString::fromLatin1(
        DiagnosticSettings::kApplicationId.data(), DiagnosticSettings::kApplicationId.size()));
    return facts;
}

DiagnosticPackageInfo SystemDiagnosticFacts::package() const
{
    const QString version = QCoreApplication::applicationVersion();
    // The build number is the last dotted part of the version when the build sets one.
    const QString buildNumber = version.count(u'.') >= 3 ? version.section(u'.', -1) : QString();
    // The values fill the result by position, so their order must follow its field order.
    return {QCoreApplication::applicationName(), packageName_, version, buildNumber};
}

DiagnosticPlatformInfo SystemDiagnosticFacts::platform() const
{
    // The offset is that of the current moment, daylight saving included. Qt gives seconds, so
    // 19800 becomes 330 minutes; zones west of UTC come out negative.
    const QDateTime now = QDateTime::currentDateTime();
    return {
        QSysInfo::prettyProductName(),
        QLocale::system().name(),
        QString::fromUtf8(QTimeZone::systemTimeZoneId()),
        now.offsetFromUtc() / 60,
        QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
        QSysInfo::machineHostName(),
    };
}

DiagnosticDeviceInfo SystemDiagnosticFacts::device() const
{
    return {
        QSysInfo::prettyProductName(),
        QSysInfo::productVersion(),
        QSysInfo::kernelVersion(),
        QSysInfo::machineHostName(),
        QThread::idealThreadCount(),
        physicalMemoryMB(),
    };
}

DiagnosticNetworkInfo SystemDiagnosticFacts::network() const
{
    // There is no instance until a backend is loaded, so the first call loads one and later calls
    // reuse it.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        throw std::runtime_error("no connectivity backend");
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        throw std::runtime_error("no connectivity backend");
    DiagnosticNetworkInfo network;
    // Only a definite disconnection ends here; unknown reachability goes on to the medium.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
        network.connectionKinds = {QStringLiteral("none")};
        return network;
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        network.connectionKinds = {QStringLiteral("wifi")};
        network.hasWifi = true;
        break;
    case QNetworkInformation::TransportMedium::Ethernet:
        network.connectionKinds = {QStringLiteral("ethernet")};
        break;
    case QNetworkInformation::TransportMedium::Cellular:
        network.connectionKinds = {QStringLiteral("mobile")};
        network.hasMobile = true;
        break;
    case QNetworkInformation::TransportMedium::Bluetooth:
        network.connectionKinds = {QStringLiteral("bluetooth")};
        break;
    // Also takes an unknown medium, so "other" does not prove that some different kind of link was
    // recognised.
    default:
        network.connectionKinds = {QStringLiteral("other")};
        break;
    }
    return network;
}

DiagnosticRuntimeInfo SystemDiagnosticFacts::runtime() const
{
    // qVersion gives the Qt version loaded at run time, which can differ from the one compiled
    // against.
    return {QStringLiteral("qtVersion"), QString::fromLatin1(qVersion()), QThread::idealThreadCount()};
}

DiagnosticAccountInfo SystemDiagnosticFacts::account() const
{
    // Calling an empty std::function would throw, so without a reader a default answer is
    // returned.
    return account_ ? account_() : DiagnosticAccountInfo {};
}

} // namespace quenzit
