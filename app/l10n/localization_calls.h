#pragma once

// The three lookups every generated accessor makes. Each passes its English text as the default,
// so an accessor always answers a text.
#include "l10n/plural_rules.h"

#include <QString>

namespace quenzit::l10n_detail {

QString fixedText(const QString& key, const QString& english);
QString argumentText(const QString& key, const QString& englishPattern, const QString& argument);
QString pluralText(const QString& key, const PluralForms& englishForms, qint64 count);

} // namespace quenzit::l10n_detail
