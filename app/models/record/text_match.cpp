/*
 * Lowers and trims UTF-8 text by way of Qt's UTF-16 strings.
 */
#include "models/record/text_match.h"

#include <QString>

namespace quenzit {

namespace {

QString qText(std::string_view text)
{
    // The size is passed because a string_view need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::string lowerText(std::string_view text)
{
    return qText(text).toLower().toStdString();
}

std::string trimmedText(std::string_view text)
{
    return qText(text).trimmed().toStdString();
}

} // namespace quenzit
