/*
 * Works out which form a downloaded body has from its first character and a trial Base64 decoding,
 * then unwraps it until a JSON object is left. Each path ends in parseObject, so a returned
 * document is an object and not an array or a bare value.
 */
#include "accel/config/config_decoder.h"

#include "accel/config/diagnostic_lines.h"
#include "accel/security/ecc_cipher.h"
#include "common/json/json_decode.h"
#include "common/text/strict_decoding.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace quenzit {

namespace {

Json parseObject(std::string_view text)
{
    Json document = decodeJson(text);
    if (!document.is_object())
        throw std::runtime_error(
            "the document is a JSON " + std::string(jsonKindName(document)) + ", not an object");
    return document;
}

// The text's Base64 decoding when that is well-formed UTF-8 text.
std::optional<std::string> base64Text(std::string_view text)
{
    try {
        std::string decoded = decodeBase64Strict(text);
        if (isValidUtf8(decoded))
            return decoded;
    } catch (const DecodingError&) { }
    return std::nullopt;
}

} // namespace

ConfigDecoder::ConfigDecoder(const EccCipher& cipher, DiagnosticLines& log)
    : cipher_(cipher)
    , log_(log)
{ }

ConfigDecoder::Document ConfigDecoder::decode(std::string_view text) const
{
    // A brace is outside the Base64 alphabet, so this test cannot mistake an encoded body for a
    // plain one.
    if (text.starts_with('{'))
        return {parseObject(text), std::nullopt};

    const std::optional<std::string> decoded = base64Text(text);
    // Enciphered text may itself be valid Base64, but its bytes then fail the UTF-8 or brace test.
    // The cipher gets the original text, not the decoded bytes.
    if (!decoded || !decoded->starts_with('{'))
        return {decipherObject(text), std::nullopt};

    Json outer = parseObject(*decoded);
    const auto encrypted = outer.find("encrypted");
    if (encrypted == outer.end())
        return {std::move(outer), std::nullopt};
    // A member of the wrong type, a failed decryption and deciphered text that is no JSON object
    // all end in the same fallback to the wrapper.
    try {
        if (!encrypted->is_string())
            throw std::runtime_error(
                "\"encrypted\" holds a JSON " + std::string(jsonKindName(*encrypted)) + ", not text");
        return {decipherObject(encrypted->get_ref<const std::string&>()), std::nullopt};
    } catch (const std::exception& error) {
        log_.warning("OSS", std::string("encrypted field decrypt failed error=") + error.what());
        return {std::move(outer), std::string(error.what())};
    }
}

Json ConfigDecoder::decipherObject(std::string_view text) const
{
    return parseObject(cipher_.decrypt(text));
}

} // namespace quenzit
