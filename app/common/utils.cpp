/*
 * Text, naming, time and address helpers behind one shared object whose state is a reference to a
 * clock. A file name is found in two steps: the header value is split into name and value pairs,
 * then the pairs are searched by priority. Elapsed time goes from the clock through the run-time
 * text to the two-digit padding. The local address is also found in two steps, one reading the
 * interfaces from Qt and one choosing from a plain list, so the choice can run on any list. Ids,
 * UUIDs and random text draw on Qt's global generator.
 */
#include "common/utils.h"

#include "common/http/network_utils.h"
#include "common/time/date_time_utils.h"

#include <QByteArray>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace quenzit {

namespace {

std::string toLower(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 0x7F.
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks only stops here, so npos never enters the length sum below. Once a first
    // non-blank exists, a last one does too.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Header parameters "name=value" or name="quoted \"value\"", ";"-separated, after the first
// value; names compare without case.
std::vector<std::pair<std::string, std::string>> headerParameters(std::string_view header)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    // The main value before the first ';' is skipped. Without a ';' the position is npos and the
    // loop does not run.
    std::size_t i = header.find(';');
    while (i != std::string_view::npos && i < header.size()) {
        ++i; // past ';'
        const auto equals = header.find_first_of("=;", i);
        // A piece without '=' is dropped. The position is left on the next ';' or at npos, which
        // is what the loop head expects.
        if (equals == std::string_view::npos || header[equals] == ';') {
            i = equals;
            continue;
        }
        const std::string name = toLower(trimSpaces(header.substr(i, equals - i)));
        i = equals + 1;
        while (i < header.size() && (header[i] == ' ' || header[i] == '\t'))
            ++i;
        std::string value;
        if (i < header.size() && header[i] == '"') {
            // A ';' inside quotes belongs to the value, and a backslash makes the next character
            // literal, so \" does not end it. A missing closing quote takes the rest of the
            // header.
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value.push_back(header[i]);
            }
            i = header.find(';', i);
        } else {
            const auto end = header.find(';', i);
            // A count of npos takes everything to the end. "name=" at the end of the header gives
            // an empty value, since substr accepts a start equal to the size.
            value = std::string(trimSpaces(header.substr(i, end == std::string_view::npos ? end : end - i)));
            i = end;
        }
        parameters.emplace_back(name, std::move(value));
    }
    return parameters;
}

// Writes one to three bytes, so the code must not exceed 0xFFFF. For example, 0x4E00 becomes E4 B8
// 80.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::string Utils::id() const
{
    std::string id = std::to_string(clock_.epochMicroseconds());
    // The eight letters are the base-26 digits of one draw below 26^8: one trip to the shared
    // generator (which locks) instead of eight, for an id on every kernel call.
    constexpr quint64 kLetterCombinations = 208827064576ULL; // 26^8
    quint64 draw = QRandomGenerator::global()->bounded(kLetterCombinations);
    // The lowest digit comes first, and small draws are filled up with 'a': a draw of 27 gives
    // "bbaaaaaa".
    for (int i = 0; i < 8; ++i) {
        id.push_back(static_cast<char>('a' + draw % 26));
        draw /= 26;
    }
    return id;
}

std::string Utils::uuidV4() const
{
    std::array<quint32, 4> words {};
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes {};
    std::memcpy(bytes.data(), words.data(), bytes.size());
    // The high half of byte 6 is the version, fixed at 4. The top two bits of byte 8 are the
    // variant, fixed at binary 10, so the fourth group starts with 8, 9, a or b. The other 122
    // bits stay random.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::optional<std::string> Utils::getFileNameForDisposition(std::optional<std::string_view> value) const
{
    if (!value)
        return std::nullopt;
    const auto parameters = headerParameters(*value);
    // This pass covers all parameters before plain "filename" is considered, so "filename*" wins
    // even when it comes later in the header.
    for (const auto& [name, text] : parameters) {
        if (name != "filename*")
            continue;
        // The text before the marker is ignored: "UTF-8''a%20b.txt" gives "a b.txt". Without a
        // marker the search stops and the plain "filename" is tried.
        const auto marker = text.find("''");
        if (marker == std::string::npos)
            break;
        auto encoded = std::string_view(text).substr(marker + 2);
        encoded = encoded.substr(0, encoded.find("''"));
        return QByteArray::fromPercentEncoding(
            QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())))
            .toStdString();
    }
    for (const auto& [name, text] : parameters) {
        if (name == "filename")
            return text;
    }
    return std::nullopt;
}

std::string Utils::getOverwriteLabel(std::string_view label) const
{
    const auto open = label.rfind('(');
    // The size test demands at least one character between the parentheses, so "a()" is not
    // numbered and becomes "a()(1)".
    const bool numbered = label.ends_with(')') && open != std::string_view::npos && open + 2 < label.size()
        && std::all_of(label.begin() + static_cast<std::ptrdiff_t>(open) + 1, label.end() - 1,
            [](char c) { return c >= '0' && c <= '9'; });
    if (!numbered)
        return std::string(label) + "(1)";
    // Decimal increment on the digits themselves: no overflow however long the number is.
    std::string digits(label.substr(open + 1, label.size() - open - 2));
    // Leading zeros go, but one digit is kept even when all are zeros: "007" becomes "7" and "000"
    // becomes "0".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    auto i = digits.size();
    // The carry runs left over trailing nines: "199" becomes "100" here and then "200". If every
    // digit was a nine, i reaches 0 and a new leading 1 is needed, so "99" gives "100".
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
    return std::string(label.substr(0, open)) + "(" + digits + ")";
}

std::string Utils::getTimeText(std::optional<std::int64_t> milliseconds) const
{
    if (!milliseconds)
        return "00:00:00";
    // Negative times count as zero, so a start moment ahead of the clock shows "00:00:00". As an
    // example, 3725000 ms is 3725 seconds and gives "01:02:05".
    const double seconds = static_cast<double>(std::max<std::int64_t>(*milliseconds, 0)) / 1000.0;
    const auto hours = static_cast<std::int64_t>(std::floor(seconds / 3600));
    // The cap must come before the padding, which keeps two characters and would show 100 hours as
    // "00".
    if (hours > 99)
        return "99:59:59";
    const auto minutes = static_cast<std::int64_t>(std::floor(std::fmod(seconds / 60, 60)));
    const auto secs = static_cast<std::int64_t>(std::floor(std::fmod(seconds, 60)));
    return getDateStringLast2(hours) + ":" + getDateStringLast2(minutes) + ":" + getDateStringLast2(secs);
}

std::string Utils::getTimeDifference(std::int64_t epochMs) const
{
    return getTimeText(clock_.epochMilliseconds() - epochMs);
}

std::string Utils::getDateStringLast2(std::int64_t number) const
{
    // The leading "0" guarantees at least two characters, so the start of substr cannot wrap.
    // Longer numbers lose their front digits: 123 gives "23".
    const std::string text = "0" + std::to_string(number);
    return text.substr(text.size() - 2);
}

std::optional<LocaleParts> Utils::getLocaleForString(std::optional<std::string_view> text) const
{
    if (!text)
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces count as parts: "zh_" has two, and an empty text has one, giving an empty
    // language.
    for (;;) {
        const auto end = text->find('_', start);
        parts.emplace_back(text->substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    switch (parts.size()) {
    case 1:
        return LocaleParts {parts[0], {}, {}};
    case 2:
        // With two parts the second is read as the country, so "zh_CN" has no script.
        return LocaleParts {parts[0], {}, parts[1]};
    case 3:
        return LocaleParts {parts[0], parts[1], parts[2]};
    default:
        return std::nullopt;
    }
}

std::string Utils::getLocalIpAddress() const
{
    std::vector<NetworkInterfaceInfo> interfaces;
    for (const auto& entry : QNetworkInterface::allInterfaces()) {
        NetworkInterfaceInfo info {entry.humanReadableName().toStdString(), {}};
        for (const auto& address : entry.addressEntries()) {
            const auto ip = address.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal())
                info.addresses.push_back(ip);
        }
        // An interface left without addresses is still added; the choice below passes over it.
        interfaces.push_back(std::move(info));
    }
    return pickLocalIpAddress(std::move(interfaces));
}

std::string Utils::pickLocalIpAddress(std::vector<NetworkInterfaceInfo> interfaces)
{
    // Wi-Fi outranks IPv4, and the IPv4 test decides only between two interfaces of the same kind.
    // The stable sort keeps the incoming order among equals.
    std::stable_sort(interfaces.begin(), interfaces.end(), [](const auto& a, const auto& b) {
        if (isWifi(a.name) != isWifi(b.name))
            return isWifi(a.name);
        return includesIPv4(a.addresses) && !includesIPv4(b.addresses);
    });
    for (auto& entry : interfaces) {
        if (entry.addresses.empty())
            continue;
        // Moves IPv4 addresses to the front and keeps their order. An interface with only IPv6
        // addresses still gives its first one.
        std::stable_partition(entry.addresses.begin(), entry.addresses.end(),
            [](const QHostAddress& address) { return address.protocol() == QAbstractSocket::IPv4Protocol; });
        return entry.addresses.front().toString().toStdString();
    }
    return {};
}

std::string Utils::logFile() const
{
    return "Quenzit_" + show(localDateTime(clock_)) + ".log";
}

std::string Utils::generateRandomString() const
{
    static constexpr std::string_view kAlphabet
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    auto* random = QRandomGenerator::global();
    // The upper bound is exclusive, hence 201 for at most 200. The length counts characters, and
    // an ideograph takes three bytes, so the text can reach 600 bytes.
    const int length = random->bounded(20, 201);
    std::string text;
    for (int i = 0; i < length; ++i) {
        if (random->bounded(2) == 0)
            text.push_back(
                kAlphabet[static_cast<std::size_t>(random->bounded(static_cast<int>(kAlphabet.size())))]);
        else
            appendUtf8(text, static_cast<char32_t>(random->bounded(0x4E00, 0x9FA6)));
    }
    return text;
}

const Utils& utils()
{
    // Built on the first call, which C++ makes safe across threads, and shared from then on.
    static const Utils instance;
    return instance;
}

} // namespace quenzit
