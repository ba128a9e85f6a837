#include "core/service/service_command_line.h"

#include <stdexcept>

namespace quenzit::service_command_line {

QStringList queryArguments()
{
    return {QStringLiteral("query"), QString::fromLatin1(kServiceName)};
}

QString installParameters(const QString& helperPath, WindowsHelperServiceStatus status)
{
    // The path sits between quotes that cmd.exe does not see as such, so its own operators and
    // variable marks would act; such a path is refused rather than run.
    static const QString unsafe = QStringLiteral("\"&|<>^%\r\n");
    for (QChar c : helperPath)
        if (unsafe.contains(c))
            throw std::invalid_argument("the helper service path holds a character cmd.exe would interpret: "
                + helperPath.toStdString());

    const QString name = QString::fromLatin1(kServiceName);
    QStringList words {QStringLiteral("/c")};
    if (status == WindowsHelperServiceStatus::presence)
        words << QStringLiteral("taskkill") << QStringLiteral("/F") << QStringLiteral("/IM")
              << QString::fromLatin1(kServiceExecutable) + QStringLiteral(" & sc") << QStringLiteral("delete")
              << name << QStringLiteral("&");
    // sc strips one level of quotes; the escaped inner pair is what the service manager stores.
    words << QStringLiteral("sc") << QStringLiteral("create") << name
          << QStringLiteral("binPath= \"\\\"") + helperPath + QStringLiteral("\\\"\"")
          << QStringLiteral("start= auto") << QStringLiteral("&&") << QStringLiteral("sc")
          << QStringLiteral("start") << name;
    return words.join(QLatin1Char(' '));
}

QString runasLogLine(const QString& program, const QString& parameters, std::intptr_t result)
{
    return QStringLiteral("windows runas: ") + program + QLatin1Char(' ') + parameters
        + QStringLiteral(" resultCode:") + QString::number(qint64(result));
}

} // namespace quenzit::service_command_line
