#pragma once

// Runs the shell probe (shell_probe.cpp) and waits for what it prints, always with a bound.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>

#include <signal.h>

namespace quenzit::test {

inline bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

class Probe {
public:
    // Only catches a hang, where a crowded machine takes seconds for what takes milliseconds here;
    // within the 120 s CTest gives a case, so the probe's own output is reported.
    static constexpr int kWaitMs = 90000;

    explicit Probe(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(QUENZIT_TEST_SHELL_PROBE), arguments);
        process_.waitForStarted(kWaitMs);
    }
    ~Probe()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }

    // Runs to its end; the exit code, or -1 when it did not end in time.
    static int run(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        Probe probe(arguments, environment);
        return probe.waitForExit() ? probe.exitCode() : -1;
    }

    // Waits until a line starting with `prefix` has been printed.
    bool waitFor(const QByteArray& prefix)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < kWaitMs) {
            collect();
            if (lineAfter(prefix))
                return true;
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
        }
        return false;
    }
    // The rest of the first line starting with `prefix`; none when there is none.
    std::optional<QByteArray> lineAfter(const QByteArray& prefix) const
    {
        for (const QByteArray& line : output_.split('\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return std::nullopt;
    }
    bool waitForExit()
    {
        const bool ended = process_.waitForFinished(kWaitMs);
        collect();
        return ended;
    }
    // SIGKILL, as a crash or the task manager would end it.
    void killHard()
    {
        process_.kill();
        process_.waitForFinished(kWaitMs);
        collect();
    }
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    const QByteArray& output()
    {
        collect();
        return output_;
    }

private:
    void collect() { output_ += process_.readAll(); }

    QProcess process_;
    QByteArray output_;
};

} // namespace quenzit::test
