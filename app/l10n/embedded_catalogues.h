#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace quenzit {

// The catalogue file compiled in for exactly this locale name ("en", "ja", "ru", "zh_CN").
std::optional<QByteArrayView> embeddedCatalogue(QStringView localeName);

} // namespace quenzit
