// Every text on screen goes through one lookup; a repeated lookup in the same language should
// cost a cache comparison and one table read.
#include "l10n/app_localizations.h"
#include "l10n/current_app_localizations.h"
#include "l10n/embedded_catalogues.h"
#include "l10n/message_lookup.h"

#include <benchmark/benchmark.h>

namespace {

using quenzit::AppLocalizations;
using quenzit::LocaleValue;

void loadLanguage(const char* language)
{
    quenzit::resetLocalizationState();
    AppLocalizations::load(LocaleValue {QString::fromLatin1(language), std::nullopt, std::nullopt});
}

void BM_FixedTextAccessor(benchmark::State& state)
{
    loadLanguage("ru");
    const AppLocalizations messages;
    for (auto _ : state)
        benchmark::DoNotOptimize(messages.confirm());
}
BENCHMARK(BM_FixedTextAccessor);

void BM_LookupByName(benchmark::State& state)
{
    loadLanguage("ja");
    const AppLocalizations messages;
    const QString key = QStringLiteral("action_start");
    for (auto _ : state)
        benchmark::DoNotOptimize(messages.lookupByName(key));
}
BENCHMARK(BM_LookupByName);

void BM_PluralMessage(benchmark::State& state)
{
    loadLanguage("ru");
    const AppLocalizations messages;
    qint64 count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(messages.minutesAgo(++count % 60));
}
BENCHMARK(BM_PluralMessage);

// The first use of a language parses its whole catalogue (409 entries).
void BM_ParseRussianCatalogue(benchmark::State& state)
{
    const QByteArray bytes = quenzit::embeddedCatalogue(u"ru")->toByteArray();
    for (auto _ : state) {
        auto catalogue = quenzit::MessageLookup::fromJson(bytes);
        benchmark::DoNotOptimize(catalogue);
    }
}
BENCHMARK(BM_ParseRussianCatalogue);

} // namespace
