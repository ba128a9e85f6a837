/*
 * Turns a session's log lines and the facts about app, machine, network and account into one
 * plaintext report. buildPlaintext drives it: it filters the lines once, then gives the same list
 * to the header and to the module sections, so the count and summary in the header agree with the
 * sections below. Both group the lines through groupByModule, which reads a line's module out of
 * its text and fixes the order of modules. Facts from outside pass through safeValue or
 * maskDeviceName on their way to "key=value" lines, so that a value can't start a line of its own.
 * Nothing is kept between calls.
 */
#include "common/diagnostics/diagnostic_report.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/diagnostics/diagnostic_time.h"

#include <QRegularExpression>

#include <array>
#include <exception>
#include <map>
#include <utility>

namespace quenzit {

namespace {

struct KnownModule {
    const char* name;
    const char* title;
};

// The order here is the order of sections in the report. The array size must match the number of
// entries: with fewer entries than the size, the rest would hold null names and titles.
constexpr std::array<KnownModule, 13> kKnownModules {{
    {"Startup", "软件启动"},
    {"Splash", "启动页初始化"},
    {"OSS", "OSS配置拉取"},
    {"Domain", "Domain API检测"},
    {"Auth", "登录态校验"},
    {"API", "用户接口请求"},
    {"Subscribe", "订阅地址获取"},
    {"ConfigImport", "订阅导入更新"},
    {"Core", "核心连接"},
    {"ProxySwitch", "系统代理开关"},
    {"TunSwitch", "TUN开关"},
    {"NetworkState", "网络状态"},
    {"AppLifecycle", "应用生命周期"},
}};

// The title of a module; `other` for one outside the table.
QString titleOf(const QString& module, const char* other)
{
    // The comparison is case-sensitive, so "core" gets the fallback title, not that of "Core".
    // Titles are UTF-8 and would be garbled by a Latin-1 conversion.
    for (const auto& known : kKnownModules) {
        if (module == QLatin1String(known.name))
            return QString::fromUtf8(known.title);
    }
    return QString::fromUtf8(other);
}

// The value is written as given: a caller with text from outside has to pass it through safeValue
// or maskDeviceName first.
QString line(const char* key, const QString& value)
{
    return QString::fromLatin1(key) + u'=' + value;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Rethrows the exception to reach its text, so the pointer must not be null; the callers pass
// std::current_exception() from inside a handler.
QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QString DiagnosticReport::safeValue(const QString& value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return QStringLiteral("<empty>");
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    // One replace only halves a run, hence the loop: 4 spaces become 2, then 1.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Comes last, because oneLine escapes line breaks: run earlier, it would leave visible escapes
    // where the loop above puts plain spaces.
    return DiagnosticRedaction::oneLine(text);
}

QString DiagnosticReport::maskDeviceName(const QString& name)
{
    const QString text = name.trimmed();
    if (text.isEmpty())
        return QStringLiteral("<empty>");
    // With 4 characters, the first 2 and the last 2 would show the whole name. A longer
    // "DESKTOP-7Q2" becomes "DE***Q2".
    if (text.size() < 5)
        return QStringLiteral("****");
    return DiagnosticRedaction::oneLine(text.left(2) + QStringLiteral("***") + text.right(2));
}

QString DiagnosticReport::moduleOf(const QString& logLine)
{
    // A bracketed text counts only when it starts with an ASCII letter and goes on with letters,
    // digits or underscores; a bracketed time such as "[12:30:01]" is passed over and doesn't
    // shift the count.
    static const QRegularExpression word(QStringLiteral("\\[([A-Za-z][A-Za-z0-9_]*)\\]"));
    auto matches = word.globalMatch(logLine);
    int seen = 0;
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (++seen == 2)
            return match.captured(1);
    }
    return QStringLiteral("Other");
}

namespace {

// The lines of each module, and the modules in report order: known ones in the table's order,
// then the others in order of first appearance.
struct ModuleGroups {
    // Each name here has an entry with at least one line in the map, so callers may use at()
    // without a check.
    QStringList order;
    std::map<QString, QStringList> lines;
};

ModuleGroups groupByModule(const QStringList& lines)
{
    ModuleGroups groups;
    QStringList present;
    for (const QString& logLine : lines) {
        const QString module = DiagnosticReport::moduleOf(logLine);
        auto& moduleLines = groups.lines[module];
        // The subscript above has just created an empty list for a new module, so emptiness marks
        // its first line. This must be tested before the line is appended.
        if (moduleLines.isEmpty())
            present.append(module);
        moduleLines.append(logLine);
    }
    for (const auto& known : kKnownModules) {
        // count() looks without inserting; a subscript would add an empty entry for each known
        // module that has no lines.
        if (groups.lines.count(QString::fromLatin1(known.name)) != 0)
            groups.order.append(QString::fromLatin1(known.name));
    }
    // Known modules are in the order already and are skipped. For lines of Foo, Core, Startup the
    // result is Startup, Core, Foo.
    for (const QString& module : std::as_const(present)) {
        if (!groups.order.contains(module))
            groups.order.append(module);
    }
    return groups;
}

} // namespace

QStringList DiagnosticReport::moduleOrder(const QStringList& lines)
{
    return groupByModule(lines).order;
}

QString DiagnosticReport::moduleSummary(const QStringList& lines)
{
    const ModuleGroups groups = groupByModule(lines);
    QStringList items;
    for (const QString& module : groups.order) {
        items.append(module + u':' + titleOf(module, "其他") + u'('
            + QString::number(groups.lines.at(module).size()) + u')');
    }
    return items.join(u',');
}

QStringList DiagnosticReport::buildModuleSections(const QStringList& lines)
{
    // Returns early also because removeLast below needs a non-empty list.
    if (lines.isEmpty()) {
        return {QStringLiteral("-----BEGIN MODULE Empty 空日志-----"), QStringLiteral("暂无诊断日志"),
            QStringLiteral("-----END MODULE Empty 空日志-----")};
    }
    const ModuleGroups groups = groupByModule(lines);
    QStringList out;
    for (const QString& module : groups.order) {
        const QString name = module + u' ' + titleOf(module, "其他诊断");
        out.append(QStringLiteral("-----BEGIN MODULE ") + name + QStringLiteral("-----"));
        out.append(groups.lines.at(module));
        out.append(QStringLiteral("-----END MODULE ") + name + QStringLiteral("-----"));
        out.append(QString());
    }
    // Drops the empty line after the last section, so that empty lines stand only between
    // sections.
    out.removeLast();
    return out;
}

QStringList DiagnosticReport::reportLines(const QStringList& logLines)
{
    QStringList lines;
    for (const QString& logLine : logLines) {
        qsizetype end = logLine.size();
        // Only the end is cut, leading white space stays. A line of nothing but white space
        // shrinks to length 0 and is dropped.
        while (end > 0 && logLine[end - 1].isSpace())
            --end;
        if (end > 0)
            lines.append(logLine.left(end));
    }
    return lines;
}

// The lines are expected as reportLines gives them, since they are counted here as they come. Only
// failures of the device and network facts are turned into report lines; an exception from the
// other facts reaches the caller.
QStringList DiagnosticReport::buildHeaderLines(
    const DiagnosticReportContext& context, const DiagnosticFacts& facts, const QStringList& lines)
{
    const DiagnosticPackageInfo package = facts.package();
    const DiagnosticPlatformInfo platform = facts.platform();
    QStringList out {
        QString::fromLatin1(kHeader),
        line("createdAt", diagnosticIsoTime(context.createdAtUs)),
        line("sessionStartedAt", diagnosticIsoTime(context.sessionStartUs)),
        line("sessionId", context.sessionId),
        QString(),
        line("app.name", safeValue(package.appName)),
        line("app.packageName", safeValue(package.packageName)),
        line("app.version", safeValue(package.version)),
        line("app.buildNumber", safeValue(package.buildNumber)),
        line("app.buildMode", QStringLiteral("release")),
        line("app.env", QStringLiteral("stable")),
        QString(),
        line("brand.appName", QStringLiteral("quenzit")),
        line("brand.displayName", QStringLiteral("Quenzit")),
        line("brand.packageId", context.applicationId),
        line("brand.urlScheme", QStringLiteral("quenzit")),
        line("brand.configUrlCount", QStringLiteral("1")),
        QString(),
        line("platform.os", QStringLiteral("windows")),
        line("platform.osVersion", safeValue(platform.osVersion)),
        line("platform.locale", safeValue(platform.locale)),
        line("platform.timezone", safeValue(platform.timezoneName)),
        line("platform.timezoneOffsetMinutes", QString::number(platform.timezoneOffsetMinutes)),
        line("platform.executableName", safeValue(platform.executableName)),
        line("platform.localHostname", maskDeviceName(platform.localHostname)),
        QString(),
        line("device.platform", QStringLiteral("windows")),
    };

    try {
        // Fetched before anything is written, so a failure here leaves device.error in place of
        // the device values.
        const DiagnosticDeviceInfo device = facts.device();
        out << line("device.model", safeValue(device.productName))
            << line("device.osDisplayVersion", safeValue(device.displayVersion))
            << line("device.osBuild", device.buildNumber)
            << line("device.computerName", maskDeviceName(device.computerName))
            << line("device.cpuCount", QString::number(device.cpuCount))
            << line("device.memoryMB", QString::number(device.memoryMB));
    } catch (...) {
        out << line("device.error", safeValue(errorText(std::current_exception())));
    }
    out << QString();

    const DiagnosticRuntimeInfo runtime = facts.runtime();
    // Joined by hand because part of the key is known only at run time, while line() takes a fixed
    // Latin-1 key.
    out << QStringLiteral("runtime.") + runtime.versionKey + u'=' + safeValue(runtime.version)
        << line("runtime.numberOfProcessors", QString::number(runtime.numberOfProcessors)) << QString();

    try {
        const DiagnosticNetworkInfo network = facts.network();
        out << line("network.connectivity", safeValue(network.connectionKinds.join(u',')))
            << line("network.hasVpn", flag(network.hasVpn)) << line("network.hasWifi", flag(network.hasWifi))
            << line("network.hasMobile", flag(network.hasMobile));
    } catch (...) {
        // The connectivity key is written on failure too, so it is present either way.
        out << line("network.connectivity", QStringLiteral("<unavailable>"))
            << line("network.error", safeValue(errorText(std::current_exception())));
    }
    out << QString();

    // Without log lines the summary is empty, and safeValue turns it into
    // "diagnostic.modules=<empty>" beside a logCount of 0.
    const DiagnosticAccountInfo account = facts.account();
    out << line("diagnostic.currentDomain", safeValue(account.apiBaseUrl))
        << line("diagnostic.configLoaded", flag(account.configLoaded))
        << line("diagnostic.authState",
               account.loggedIn ? QStringLiteral("loggedIn") : QStringLiteral("notLoggedIn"))
        << line("diagnostic.logCount", QString::number(lines.size()))
        << line("diagnostic.modules", safeValue(moduleSummary(lines)));
    return out;
}

QString DiagnosticReport::buildPlaintext(
    const DiagnosticReportContext& context, const DiagnosticFacts& facts, const QStringList& logLines)
{
    const QStringList lines = reportLines(logLines);
    QStringList all = buildHeaderLines(context, facts, lines);
    all.append(QString());
    all.append(buildModuleSections(lines));
    return all.join(u'\n');
}

} // namespace quenzit
