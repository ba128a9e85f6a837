# Generates the typed accessors of AppLocalizations from the English catalogue and embeds the
# four catalogue files in the library. Runs as a build step: cmake -P with
#   INTL_DIR    folder holding messages_<locale>.json
#   LOCALES     the locale names, separated by ";" or ","
#   OUTPUT_DIR  where l10n/app_localizations.h and the two sources are written
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" LOCALES "${LOCALES}")

# Names that cannot be C++ member functions get a trailing underscore.
set(_reserved alignas alignof and and_eq asm auto bitand bitor bool break case catch char
  char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
  continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
  explicit export extern false float for friend goto if import inline int long module mutable
  namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
  reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
  switch template this thread_local throw true try typedef typeid typename union unsigned using
  virtual void volatile wchar_t while xor xor_eq
  emit signals slots foreach forever min max small near far interface
  errno assert NULL EOF)

function(cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "QStringLiteral(\"${text}\")" PARENT_SCOPE)
endfunction()

function(optional_literal out json key)
  string(JSON _type ERROR_VARIABLE _missing TYPE "${json}" ${key})
  if(_missing OR NOT _type STREQUAL "STRING")
    set(${out} "std::nullopt" PARENT_SCOPE)
  else()
    string(JSON _text GET "${json}" ${key})
    cxx_literal(_literal "${_text}")
    set(${out} "${_literal}" PARENT_SCOPE)
  endif()
endfunction()

file(READ "${INTL_DIR}/messages_en.json" english)
string(JSON name_only_json ERROR_VARIABLE _no_list GET "${english}" "@@nameOnly")
set(name_only)
if(NOT _no_list)
  string(JSON _count LENGTH "${name_only_json}")
  math(EXPR _last "${_count} - 1")
  foreach(i RANGE ${_last})
    string(JSON _key GET "${name_only_json}" ${i})
    list(APPEND name_only "${_key}")
  endforeach()
endif()

set(declarations "")
set(definitions "")
set(table "")
string(JSON member_count LENGTH "${english}")
math(EXPR last_member "${member_count} - 1")
foreach(index RANGE ${last_member})
  string(JSON key MEMBER "${english}" ${index})
  if(key MATCHES "^@@")
    continue()
  endif()
  if(NOT key MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
    message(FATAL_ERROR "message key \"${key}\" is not an identifier")
  endif()
  set(method "${key}")
  if(method IN_LIST _reserved)
    set(method "${method}_")
  endif()
  cxx_literal(key_literal "${key}")
  string(JSON type TYPE "${english}" "${key}")
  list(FIND name_only "${key}" _only)
  if(type STREQUAL "STRING")
    string(JSON text GET "${english}" "${key}")
    cxx_literal(text_literal "${text}")
    string(APPEND table "        {${key_literal}, fixedEntry(${text_literal})},\n")
    if(_only EQUAL -1)
      string(APPEND declarations "    QString ${method}() const;\n")
      string(APPEND definitions
        "QString AppLocalizations::${method}() const\n{\n    return l10n_detail::fixedText(${key_literal}, ${text_literal});\n}\n\n")
    endif()
    continue()
  endif()
  string(JSON pattern ERROR_VARIABLE _not_argument GET "${english}" "${key}" "argument")
  if(NOT _not_argument)
    cxx_literal(pattern_literal "${pattern}")
    string(APPEND table "        {${key_literal}, argumentEntry(${pattern_literal})},\n")
    string(APPEND declarations "    QString ${method}(const QString& argument) const;\n")
    string(APPEND definitions
      "QString AppLocalizations::${method}(const QString& argument) const\n{\n    return l10n_detail::argumentText(${key_literal}, ${pattern_literal}, argument);\n}\n\n")
    continue()
  endif()
  string(JSON forms ERROR_VARIABLE _not_plural GET "${english}" "${key}" "plural")
  if(_not_plural)
    message(FATAL_ERROR "entry \"${key}\" of the English catalogue is neither a text nor a message")
  endif()
  optional_literal(zero "${forms}" zero)
  optional_literal(one "${forms}" one)
  optional_literal(two "${forms}" two)
  optional_literal(few "${forms}" few)
  optional_literal(many "${forms}" many)
  string(JSON other GET "${forms}" other)
  cxx_literal(other "${other}")
  set(forms_literal "PluralForms{${zero}, ${one}, ${two}, ${few}, ${many}, ${other}}")
  string(APPEND table "        {${key_literal}, pluralEntry(${forms_literal})},\n")
  string(APPEND declarations "    QString ${method}(qint64 count) const;\n")
  string(APPEND definitions
    "QString AppLocalizations::${method}(qint64 count) const\n{\n    return l10n_detail::pluralText(${key_literal}, ${forms_literal}, count);\n}\n\n")
endforeach()

set(header "// Generated from messages_en.json by generate_catalogue.cmake. Do not edit.
#pragma once

#include \"l10n/locale_value.h\"
#include \"l10n/message_entry.h\"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace quenzit {

// The message accessor. It holds no data: every text is looked up in the language in force at
// the moment of the call, with the English text built into each accessor as the fallback.
class AppLocalizations {
public:
    // Resolves the locale's name, registers its catalogue when there is one, makes the name
    // current and returns the new accessor (also kept as the latest instance). Completes within
    // the call.
    static std::shared_ptr<const AppLocalizations> load(const LocaleValue& locale);

    // The text of a key formed at run time; the key itself when no catalogue in force holds it.
    QString lookupByName(const QString& key) const;
    // Generic forms for callers that name the key as data (the QML side): the text of a key in
    // the current language, with the English entry as the fallback. Unknown keys give none.
    std::optional<QString> text(const QString& key) const;
    std::optional<QString> format(const QString& key, const QString& argument) const;
    std::optional<QString> plural(const QString& key, qint64 count) const;

    // The English entries the accessors carry, for every key of the catalogue.
    static const QHash<QString, MessageEntry>& englishDefaults();

${declarations}};

} // namespace quenzit
")

set(source "// Generated from messages_en.json by generate_catalogue.cmake. Do not edit.
#include \"l10n/app_localizations.h\"

#include \"l10n/localization_calls.h\"

namespace quenzit {

namespace {

MessageEntry fixedEntry(QString text)
{
    return MessageEntry{MessageEntry::Kind::fixed, std::move(text), {}};
}

MessageEntry argumentEntry(QString pattern)
{
    return MessageEntry{MessageEntry::Kind::argument, std::move(pattern), {}};
}

MessageEntry pluralEntry(PluralForms forms)
{
    return MessageEntry{MessageEntry::Kind::plural, {}, std::move(forms)};
}

} // namespace

const QHash<QString, MessageEntry>& AppLocalizations::englishDefaults()
{
    static const QHash<QString, MessageEntry> table{
${table}    };
    return table;
}

${definitions}} // namespace quenzit
")

# The catalogue files themselves, as bytes.
set(data "// Generated from the catalogue files by generate_catalogue.cmake. Do not edit.
#include \"l10n/embedded_catalogues.h\"

namespace quenzit {

namespace {
")
set(cases "")
foreach(locale IN LISTS LOCALES)
  file(READ "${INTL_DIR}/messages_${locale}.json" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND data "
const unsigned char catalogue_${locale}[] = {
    ${bytes}
};
")
  string(APPEND cases "    if (localeName == u\"${locale}\")
        return QByteArrayView(reinterpret_cast<const char*>(catalogue_${locale}), ${size});
")
endforeach()
string(APPEND data "
} // namespace

std::optional<QByteArrayView> embeddedCatalogue(QStringView localeName)
{
${cases}    return std::nullopt;
}

} // namespace quenzit
")

function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" _old)
    if(_old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

write_if_changed("${OUTPUT_DIR}/l10n/app_localizations.h" "${header}")
write_if_changed("${OUTPUT_DIR}/l10n/app_localizations_accessors.cpp" "${source}")
write_if_changed("${OUTPUT_DIR}/l10n/embedded_catalogues.cpp" "${data}")
