// Texts from outside the client through the real runner: what an override script throws or writes
// to its console, the names a profile (as a subscription serves it) gives its proxies and groups,
// and what the kernel writes to its error output. None of them starts a line of the client's
// output, and none carries a control character out raw; what the user is told still says it,
// escaped, and a kernel's trace of several lines is as many lines of the client's.
#include "app_run.h"

#include <algorithm>
#include <iterator>

using namespace quenzit::e2e;

namespace {

// The lines each of the forged texts below tries to pass for.
constexpr const char* kForgedStarts[] = {"[APP] message: forged", "[APP] exit", "[APP] start-up done"};
// The client's own lines among them, each written once in a run that ended: the end of start-up,
// and the exit.
constexpr const char* kOwnLines[] = {"[APP] start-up done", "[APP] exit"};

// Both of the client's streams, as read so far.
struct ClientOutput {
    QByteArray out;
    QByteArray err;

    void collect(QProcess& process)
    {
        while (process.waitForReadyRead(0)) { }
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
    }
    QByteArray all() const { return out + "\n" + err; }
};

// The lines of `output` that are exactly `line`.
qsizetype linesEqualTo(const QByteArray& output, const QByteArray& line)
{
    return output.split('\n').count(line);
}

// The lines of `output` that start as one of the forged texts, but for the client's own lines, and
// those when they are there other than `ownTimes` times each.
std::string forgedLines(const QByteArray& output, qsizetype ownTimes)
{
    std::string found;
    for (const QByteArray& line : output.split('\n')) {
        const bool own = std::any_of(
            std::begin(kOwnLines), std::end(kOwnLines), [&](const char* ownLine) { return line == ownLine; });
        for (const char* forged : kForgedStarts) {
            if (line.startsWith(forged) && !own)
                found += line.toStdString() + "\n";
        }
    }
    for (const char* ownLine : kOwnLines) {
        const qsizetype seen = linesEqualTo(output, ownLine);
        if (seen != ownTimes)
            found += std::string(ownLine) + ": " + std::to_string(seen) + " times\n";
    }
    return found;
}

// What no line of the output may hold raw: a C0 control (the line feed ends the line), DEL, a C1
// control (NEL among them), U+2028, U+2029, or ill-formed UTF-8 a terminal may read as one.
std::string rawControls(const QByteArray& output)
{
    std::string found;
    const auto tell = [&](const QByteArray& line, qsizetype at) {
        found += "byte " + std::to_string(static_cast<unsigned char>(line[at])) + " at " + std::to_string(at)
            + " of: " + line.toStdString() + "\n";
    };
    for (const QByteArray& line : output.split('\n')) {
        if (QString::fromUtf8(line).toUtf8() != line) {
            found += "ill-formed UTF-8 in: " + line.toStdString() + "\n";
            continue;
        }
        for (qsizetype at = 0; at < line.size(); ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            const auto next = at + 1 < line.size() ? static_cast<unsigned char>(line[at + 1]) : 0u;
            if (c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)
                || (c == 0xE2 && line.mid(at, 3) == "\xE2\x80\xA8")
                || (c == 0xE2 && line.mid(at, 3) == "\xE2\x80\xA9"))
                tell(line, at);
        }
    }
    return found;
}

// The status messages told, as the status manager logs each.
QList<QByteArray> toldMessages(const ClientOutput& output)
{
    QList<QByteArray> told;
    const QByteArray prefix = "[APP] message: ";
    for (const QByteArray& line : output.out.split('\n')) {
        if (line.startsWith(prefix))
            told << line.mid(prefix.size());
    }
    return told;
}

// Waits, bounded, for a line of standard output that is exactly `line`.
bool waitForWholeLine(
    QProcess& process, ClientOutput& output, const QByteArray& line, int timeoutMs = kPatienceMs)
{
    return eventually(
               [&] {
                   output.collect(process);
                   return linesEqualTo(output.out, line) > 0 || process.state() == QProcess::NotRunning;
               },
               timeoutMs)
        && linesEqualTo(output.out, line) > 0;
}

// Starts the runner and waits, bounded, for its start-up to be through.
::testing::AssertionResult startThroughStartUp(const AppRun& run, QProcess& process, ClientOutput& output)
{
    run.start(process);
    if (!process.waitForStarted(kPatienceMs))
        return ::testing::AssertionFailure() << "the runner did not start";
    if (!waitForWholeLine(process, output, "[APP] start-up done"))
        return ::testing::AssertionFailure() << output.all().constData();
    return ::testing::AssertionSuccess();
}

void useEnglishTexts(AppRun& run)
{
    run.setEnvironment(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    run.setEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    run.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
}

// Every check of the whole output of a run that ended.
void nothingForged(const ClientOutput& output)
{
    EXPECT_EQ(forgedLines(output.out, 1), "") << output.out.constData();
    EXPECT_EQ(forgedLines(output.err, 0), "") << output.err.constData();
    EXPECT_EQ(rawControls(output.out), "");
    EXPECT_EQ(rawControls(output.err), "");
}

} // namespace

// An override script whose thrown text and console lines hold line breaks, a terminal's erase and
// return, NEL and the line and paragraph separators, each followed by a line of the client's: at
// start-up's apply and again at a Start through the tray, the client's output gets no such line,
// and what the user is told holds the text escaped. A thrown Error whose message ends in the
// start-up line leaves the one real start-up line.
TEST(ForgedLines, AScriptsThrownAndWrittenTextsStartNoLineOfTheClientsOutput)
{
    const struct {
        const char* name;
        const char* script;
        bool autoRun;
        QList<QByteArray> told;
        QByteArray scriptLine;
    } cases[] = {
        {"thrown at start-up's apply and at a Start",
            R"(function main(c) {
                const forged = "boom\n[APP] message: forged\n[APP] exit\r\x0b\x1b[2K\r[APP] exit"
                    + "\u0085[APP] exit\u2028[APP] exit\u2029[APP] exit";
                console.log(forged);
                throw forged;
            })",
            false,
            {"The override script failed: boom\\n[APP] message: forged\\n[APP] exit\\r\\x0b\\x1b[2K\\r[APP] "
             "exit\\u0085[APP] exit\\u2028[APP] exit\\u2029[APP] exit",
                "Not connected. The override script failed: boom\\n[APP] message: forged\\n[APP] "
                "exit\\r\\x0b\\x1b[2K\\r[APP] exit\\u0085[APP] exit\\u2028[APP] exit\\u2029[APP] exit"},
            "[script] boom\\n[APP] message: forged\\n[APP] exit\\r\\x0b\\x1b[2K\\r[APP] exit\\u0085[APP] "
            "exit\\u2028[APP] exit\\u2029[APP] exit"},
        {"an Error ending in the start-up line, at auto-run's start",
            R"(function main(c) { throw new Error("\u2026\n[APP] start-up done"); })", true,
            {"Not connected. The override script failed: Error: \xE2\x80\xA6\\n[APP] start-up done"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        AppRun run(home);
        useEnglishTexts(run);
        quenzit::Config config;
        config.appSettingProps.autoRun = c.autoRun;
        seedOneProfile(run, config, c.script);

        QProcess process;
        ClientOutput output;
        ASSERT_TRUE(startThroughStartUp(run, process, output));
        EXPECT_TRUE(eventually([&] {
            output.collect(process);
            return !toldMessages(output).isEmpty();
        })) << output.out.constData();
        if (!c.autoRun) {
            run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
            EXPECT_TRUE(eventually([&] {
                output.collect(process);
                return toldMessages(output).size() >= 2;
            })) << output.out.constData();
        }
        if (!c.scriptLine.isEmpty()) {
            // The script's console line goes out marked, whole.
            EXPECT_TRUE(eventually([&] {
                output.collect(process);
                return linesEqualTo(output.err, c.scriptLine) > 0;
            })) << output.err.constData();
        }
        terminateCleanly(process);
        output.collect(process);
        EXPECT_EQ(toldMessages(output), c.told) << output.out.constData();
        nothingForged(output);
    }
}

// A profile, as a subscription serves it, whose proxies and groups are named with line breaks and
// a terminal's controls followed by lines of the client's: the groups the kernel reports are
// logged on every update, and the names stay inside their line.
TEST(ForgedLines, ProxyAndGroupNamesStartNoLineOfTheClientsOutput)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglishTexts(run);
    quenzit::Profile profile = quenzit::Profile::normal("Forged names");
    profile.id = 1700000000001;
    profile.autoUpdate = false;
    // YAML's own escapes: \e is ESC, \L and \P the line and paragraph separators.
    run.seedProfile(profile, R"(proxies:
  - {name: "x\n[APP] message: forged by a proxy name", type: socks5, server: a.example.test, port: 1080}
  - {name: "y\r\e[2K\r[APP] exit\u0085[APP] exit\L[APP] exit\P[APP] exit", type: socks5, server: b.example.test, port: 1080}
proxy-groups:
  - {name: "g\n[APP] message: forged by a group name", type: select, proxies: ["x\n[APP] message: forged by a proxy name", "y\r\e[2K\r[APP] exit\u0085[APP] exit\L[APP] exit\P[APP] exit"]}
  - {name: Plain, type: select, proxies: ["g\n[APP] message: forged by a group name", DIRECT]}
rules:
  - MATCH,Plain
)");
    quenzit::Config config;
    config.currentProfileId = profile.id;
    run.seedSettings(config);

    QProcess process;
    ClientOutput output;
    ASSERT_TRUE(startThroughStartUp(run, process, output));
    // The kernel loaded the names as the profile gave them, and the client logged its groups.
    ASSERT_TRUE(eventually([&] {
        return run.kernelLoads().contains(R"(x\n[APP] message: forged by a proxy name)");
    })) << run.kernelLoads().constData()
        << output.all().constData();
    // Every name in the line of the groups the kernel reports, escaped.
    const auto groupsLogged = [&] {
        output.collect(process);
        for (const QByteArray& line : output.out.split('\n')) {
            if (line.startsWith("[APP] [GlobalModeDebug] raw getProxies GLOBAL: ")
                && line.contains("g\\n[APP] message: forged by a group name")
                && line.contains("x\\n[APP] message: forged by a proxy name")
                && line.contains(
                    "y\\r\\x1b[2K\\r[APP] exit\\u0085[APP] exit\\u2028[APP] exit\\u2029[APP] exit"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(eventually(groupsLogged)) << output.out.constData();
    terminateCleanly(process);
    output.collect(process);
    EXPECT_EQ(toldMessages(output), QList<QByteArray> {}) << output.out.constData();
    nothingForged(output);
}

// A kernel that writes a panic's trace of six lines at once to its error output as it starts: the
// client's output gets six lines, the kernel's lines as app-log lines, in order, the tab of one
// escaped.
TEST(ForgedLines, AKernelsTraceOfSixLinesIsSixLinesOfTheClientsOutput)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    const QStringList trace {
        QStringLiteral("panic: runtime error: invalid memory address or nil pointer dereference"),
        QStringLiteral("[signal SIGSEGV: segmentation violation code=0x1 addr=0x0 pc=0x4a1b2c]"),
        QStringLiteral("goroutine 1 [running]:"), QStringLiteral("main.(*Tunnel).handle(0x0)"),
        QStringLiteral("\t/build/tunnel.go:42 +0x1d"), QStringLiteral("created by main.main in goroutine 1")};
    run.setKernelErrorLines(trace);

    QProcess process;
    ClientOutput output;
    ASSERT_TRUE(startThroughStartUp(run, process, output));
    terminateCleanly(process);
    output.collect(process);

    const QList<QByteArray> expected {
        "[APP] panic: runtime error: invalid memory address or nil pointer dereference",
        "[APP] [signal SIGSEGV: segmentation violation code=0x1 addr=0x0 pc=0x4a1b2c]",
        "[APP] goroutine 1 [running]:", "[APP] main.(*Tunnel).handle(0x0)",
        "[APP] \\t/build/tunnel.go:42 +0x1d", "[APP] created by main.main in goroutine 1"};
    QList<QByteArray> logged;
    for (const QByteArray& line : output.out.split('\n')) {
        if (expected.contains(line))
            logged << line;
    }
    EXPECT_EQ(logged, expected) << output.out.constData();
    nothingForged(output);
}
