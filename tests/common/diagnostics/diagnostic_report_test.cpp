#include "common/diagnostics/diagnostic_report.h"

#include "fake_diagnostic_facts.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::FakeDiagnosticFacts;

const DiagnosticReportContext kContext {
    1735689600000000 + 6007, 1735689600000000, "diag_20250101-000000", "com.example.app"};

QString valueOf(const QStringList& header, const QString& key)
{
    for (const QString& line : header) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return "<absent>";
}

TEST(DiagnosticReport, SafeValuesAndMaskedNames)
{
    EXPECT_EQ(DiagnosticReport::safeValue("  "), "<empty>");
    EXPECT_EQ(DiagnosticReport::safeValue(" a\r\n\tb    c "), "a b c");
    EXPECT_EQ(DiagnosticReport::maskDeviceName(""), "<empty>");
    EXPECT_EQ(DiagnosticReport::maskDeviceName("WS"), "****");
    EXPECT_EQ(DiagnosticReport::maskDeviceName("ABCD"), "****");
    EXPECT_EQ(DiagnosticReport::maskDeviceName("ABCDE"), "AB***DE");
    EXPECT_EQ(DiagnosticReport::maskDeviceName(" DESKTOP-1234 "), "DE***34");
    // A domain from the account service's configuration is outside text: it stays on its line.
    EXPECT_EQ(DiagnosticReport::safeValue(QString::fromUtf8("https://a.example\x1b[2K\xc2\x85"
                                                            "b\xe2\x80\xa8"
                                                            "c")),
        "https://a.example\\x1b[2K\\u0085b\\u2028c");
    EXPECT_EQ(DiagnosticReport::maskDeviceName(QString::fromUtf8("\x1b]0;PC-1234\x07")), "\\x1b]***4\\x07");
}

TEST(DiagnosticReport, GroupsLinesByModuleKnownOnesFirst)
{
    const QStringList lines {
        "2025-01-01 00:00:00.000 [INFO] [Custom_1] early",
        "2025-01-01 00:00:00.001 [WARN] [Core] connect",
        "no brackets at all",
        "2025-01-01 00:00:00.002 [INFO] [Startup] boot",
        "2025-01-01 00:00:00.003 [ERROR] [Core] lost",
        "2025-01-01 00:00:00.004 [INFO] [9bad] word must start with a letter",
    };
    EXPECT_EQ(DiagnosticReport::moduleOf(lines[0]), "Custom_1");
    EXPECT_EQ(DiagnosticReport::moduleOf(lines[2]), "Other");
    EXPECT_EQ(DiagnosticReport::moduleOf(lines[5]), "Other");
    EXPECT_EQ(DiagnosticReport::moduleSummary(lines),
        QString::fromUtf8("Startup:软件启动(1),Core:核心连接(2),Custom_1:其他(1),Other:其他(2)"));

    const QStringList expected {
        QString::fromUtf8("-----BEGIN MODULE Startup 软件启动-----"),
        lines[3],
        QString::fromUtf8("-----END MODULE Startup 软件启动-----"),
        "",
        QString::fromUtf8("-----BEGIN MODULE Core 核心连接-----"),
        lines[1],
        lines[4],
        QString::fromUtf8("-----END MODULE Core 核心连接-----"),
        "",
        QString::fromUtf8("-----BEGIN MODULE Custom_1 其他诊断-----"),
        lines[0],
        QString::fromUtf8("-----END MODULE Custom_1 其他诊断-----"),
        "",
        QString::fromUtf8("-----BEGIN MODULE Other 其他诊断-----"),
        lines[2],
        lines[5],
        QString::fromUtf8("-----END MODULE Other 其他诊断-----"),
    };
    EXPECT_EQ(DiagnosticReport::buildModuleSections(lines), expected);
}

TEST(DiagnosticReport, EmptySessionEndsWithTheEmptySection)
{
    FakeDiagnosticFacts facts;
    const QString text = DiagnosticReport::buildPlaintext(kContext, facts, {"   ", ""});
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(
        "\n\n-----BEGIN MODULE Empty 空日志-----\n暂无诊断日志\n-----END MODULE Empty 空日志-----")));
    const QStringList header = text.split('\n');
    EXPECT_EQ(valueOf(header, "diagnostic.logCount"), "0");
    EXPECT_EQ(valueOf(header, "diagnostic.modules"), "<empty>");
}

TEST(DiagnosticReport, HeaderStatesTheFactsInOrder)
{
    FakeDiagnosticFacts facts;
    const QString text = DiagnosticReport::buildPlaintext(kContext, facts, {"x [INFO] [Core] up  \t"});
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 4),
        (QStringList {"VORLANE-DIAG-LOG-V1", "createdAt=2025-01-01T00:00:00.006007",
            "sessionStartedAt=2025-01-01T00:00:00.000", "sessionId=diag_20250101-000000"}));
    EXPECT_EQ(valueOf(lines, "brand.packageId"), "com.example.app");
    EXPECT_EQ(valueOf(lines, "platform.osVersion"), "Windows 11 Pro");
    EXPECT_EQ(valueOf(lines, "platform.timezoneOffsetMinutes"), "480");
    EXPECT_EQ(valueOf(lines, "platform.localHostname"), "DE***34");
    EXPECT_EQ(valueOf(lines, "device.computerName"), "****");
    EXPECT_EQ(valueOf(lines, "device.memoryMB"), "16384");
    EXPECT_EQ(valueOf(lines, "runtime.qtVersion"), "6.4.2");
    EXPECT_EQ(valueOf(lines, "network.connectivity"), "wifi,vpn");
    EXPECT_EQ(valueOf(lines, "network.hasVpn"), "true");
    EXPECT_EQ(valueOf(lines, "network.hasMobile"), "false");
    EXPECT_EQ(valueOf(lines, "diagnostic.currentDomain"), "https://api.example.com");
    EXPECT_EQ(valueOf(lines, "diagnostic.authState"), "notLoggedIn");
    EXPECT_EQ(valueOf(lines, "diagnostic.logCount"), "1");
    EXPECT_EQ(valueOf(lines, "diagnostic.modules"), QString::fromUtf8("Core:核心连接(1)"));
    // Trailing white space is cut from the reported line; no final line feed.
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("x [INFO] [Core] up\n-----END MODULE Core 核心连接-----")));
}

TEST(DiagnosticReport, UnreadableDeviceAndNetworkBecomeErrorLines)
{
    FakeDiagnosticFacts facts;
    facts.deviceFails = true;
    facts.networkFails = true;
    const QStringList header = DiagnosticReport::buildHeaderLines(kContext, facts, {});
    const auto device = header.indexOf("device.platform=windows");
    ASSERT_GE(device, 0);
    EXPECT_EQ(header[device + 1], "device.error=device registry denied");
    EXPECT_EQ(header[device + 2], "");
    EXPECT_EQ(valueOf(header, "device.model"), "<absent>");
    EXPECT_EQ(valueOf(header, "network.connectivity"), "<unavailable>");
    EXPECT_EQ(valueOf(header, "network.error"), "no backend");
    EXPECT_EQ(valueOf(header, "network.hasWifi"), "<absent>");
}

} // namespace
} // namespace quenzit
