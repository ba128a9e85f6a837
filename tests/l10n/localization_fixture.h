/*
 * Gives the localization tests a shared base that clears the process-wide language state around
 * each case and offers shorthands for building and loading a locale. It also makes GoogleTest
 * print a QString as quoted UTF-8 text.
 */
#pragma once

#include "l10n/app_localizations.h"
#include "l10n/current_app_localizations.h"
#include "l10n/locale_value.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quenzit::testkit {

// Every case starts from the state of a freshly started process.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { resetLocalizationState(); }
    void TearDown() override { resetLocalizationState(); }

    // Takes country before script, although LocaleValue is filled as language, script, country:
    // locale("zh", "CN") gives {"zh", none, "CN"}.
    static LocaleValue locale(const QString& language, std::optional<QString> country = std::nullopt,
        std::optional<QString> script = std::nullopt)
    {
        return LocaleValue {language, std::move(script), std::move(country)};
    }

    static std::shared_ptr<const AppLocalizations> load(
        const QString& language, std::optional<QString> country = std::nullopt)
    {
        return AppLocalizations::load(locale(language, std::move(country)));
    }
};

} // namespace quenzit::testkit
