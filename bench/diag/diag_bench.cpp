/*
 * Times the two halves of making a diagnostic report separately: composing its plaintext, and
 * encrypting that text with a recipient's public key. Both benchmarks use the same fixed facts and
 * the same 1,000 generated log lines. These inputs are prepared before the timed loops, so each
 * loop holds just the call being measured.
 */
#include "common/diagnostics/diagnostic_cipher.h"
#include "common/diagnostics/diagnostic_report.h"
#include "common/diagnostics/diagnostic_settings.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace quenzit;

// A full session: 1000 lines spread over a few modules, each of a typical length.
QStringList sessionLines()
{
    const char* modules[] = {"Startup", "Core", "API", "ProxySwitch", "Custom"};
    QStringList lines;
    for (int i = 0; i < 1000; ++i) {
        lines.append(
            QStringLiteral("2025-01-01 00:00:00.%1 [INFO] [%2] request finished status=200 elapsed=%3ms")
                .arg(i % 1000, 3, 10, QLatin1Char('0'))
                .arg(QString::fromLatin1(modules[i % 5]))
                .arg(i));
    }
    return lines;
}

struct BenchFacts final : DiagnosticFacts {
    DiagnosticPackageInfo package() const override
    {
        return {"quenzit", "com.quenzit.desktop", "1.0.0", "1"};
    }
    DiagnosticPlatformInfo platform() const override
    {
        return {"Windows 11", "en_US", "UTC", 0, "quenzit.exe", "HOST-1"};
    }
    DiagnosticDeviceInfo device() const override
    {
        return {"Windows 11", "23H2", "22631", "HOST-1", 8, 16384};
    }
    // Throws so that the report is built with one source of facts failing; neither benchmark
    // catches the exception, so buildPlaintext has to absorb it.
    DiagnosticNetworkInfo network() const override { throw std::runtime_error("offline"); }
    DiagnosticRuntimeInfo runtime() const override { return {"qtVersion", "6.4.2", 8}; }
    DiagnosticAccountInfo account() const override { return {}; }
};

void BM_BuildReport(benchmark::State& state)
{
    const QStringList lines = sessionLines();
    const BenchFacts facts;
    const DiagnosticReportContext context {0, 0, "diag_19700101-000000", "com.quenzit.desktop"};
    for (auto _ : state)
        benchmark::DoNotOptimize(DiagnosticReport::buildPlaintext(context, facts, lines));
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond);

void BM_SealReport(benchmark::State& state)
{
    const BenchFacts facts;
    const DiagnosticReportContext context {0, 0, "diag_19700101-000000", "com.quenzit.desktop"};
    const QString report = DiagnosticReport::buildPlaintext(context, facts, sessionLines());
    const DiagnosticCipher cipher(QString::fromLatin1(DiagnosticSettings::kRecipientPublicKey.data(),
                                      DiagnosticSettings::kRecipientPublicKey.size()),
        [] { return QStringLiteral("1970-01-01T00:00:00.000"); });
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.encryptText(report));
    // Throughput counts the UTF-8 bytes of the plaintext, not the size of the encrypted result,
    // and this conversion runs after the timed loop.
    state.SetBytesProcessed(state.iterations() * report.toUtf8().size());
}
BENCHMARK(BM_SealReport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
