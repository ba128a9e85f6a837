/*
 * Turns values of the service's JSON replies, and amounts typed by the user, into numbers and
 * texts for the account screens. The readers never fail on an odd value: they fall back to 0, and
 * readCents, readMember and orderStatusOf build on readNumber, so its clamping holds for them too.
 * Typed amounts go the stricter way of yuanTextToCents, which reports bad input as none. Money
 * stays in integer cents until moneyText splits it into units and two decimals.
 */
#include "accel/views/common/account_text.h"

#include "accel/config/decimal_text.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace quenzit::account_text {

// 3 and 3.0 pass, 3.5 and NaN do not. Booleans fail here although readNumber turns them into 0 or
// 1, so test with this first where true must not pass for 1.
bool isNumber(const Json& value)
{
    if (value.is_number_integer())
        return true;
    if (!value.is_number_float())
        return false;
    const double real = value.get<double>();
    return std::isfinite(real) && std::trunc(real) == real;
}

std::int64_t readNumber(const Json& value)
{
    // Must come before the integer test, which is also true for unsigned values; there a value
    // above the int64 maximum would turn negative instead of being clamped.
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(raw);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double real = std::trunc(value.get<double>());
        if (!std::isfinite(real))
            return 0;
        // 2^63 is exactly representable; anything at or past it is clamped.
        if (real >= 9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::max();
        // -2^63 itself fits, so only smaller values are clamped. Casting a real outside the range
        // to an integer is undefined, hence both bounds are tested before the cast.
        if (real < -9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(real);
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return 0;
}

std::int64_t readCents(const Json& value)
{
    if (!value.is_number_float())
        return readNumber(value);
    // A real that misses a whole number of cents only by the error of binary arithmetic is that
    // number; any other fraction of a cent is cut toward zero like every other number.
    const double real = value.get<double>();
    const double nearest = std::round(real);
    // 1998.9999999999998 lies about 2e-13 from 1999 and reads as 1999; 1234.9 lies 0.1 from 1235
    // and falls through to be cut to 1234. NaN and infinity also fall through, and readNumber
    // makes them 0.
    if (std::isfinite(real) && std::fabs(real - nearest) <= kCentTolerance)
        return readNumber(Json(nearest));
    return readNumber(value);
}

std::int64_t readCentsOrText(const Json& value)
{
    return value.is_string() ? readNumberOrText(value) : readCents(value);
}

std::int64_t readNumberOrText(const Json& value)
{
    if (!value.is_string())
        return readNumber(value);
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    // A text beyond 64 bits fails the conversion and gives 0, where readNumber would clamp a
    // number of that size. "12.5" gives 0 as well, since the whole text must be an integer.
    const qlonglong parsed = text.toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

std::int64_t readMember(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return 0;
    const auto found = object.find(std::string(key));
    return found == object.end() ? 0 : readNumber(*found);
}

bool accountNeverBought(const Json& record)
{
    if (!record.is_object())
        return false;
    const auto planId = record.find("plan_id");
    // A missing "plan_id" and a null one mean different things here: only the null counts, so a
    // partial record is not taken for a new account.
    if (planId == record.end() || !planId->is_null())
        return false;
    const auto expiredAt = record.find("expired_at");
    return expiredAt == record.end() || expiredAt->is_null() || readNumber(*expiredAt) == 0;
}

std::string moneyText(std::int64_t cents, std::string_view symbol)
{
    const bool negative = cents < 0;
    // Magnitude in unsigned arithmetic, so the smallest int64 does not overflow.
    const std::uint64_t magnitude
        = negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
    const std::uint64_t fraction = magnitude % 100;
    std::string text = negative ? "-" : "";
    text += symbol;
    text += std::to_string(magnitude / 100);
    text += '.';
    // The two digits are written one by one to keep the leading zero: 1205 cents have the fraction
    // 5 and end in ".05".
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string moneyText(const Json& value, std::string_view symbol)
{
    return moneyText(readCents(value), symbol);
}

// Works on the digits as text and treats the decimal point as a power of ten, which is settled at
// the end by dropping or appending digits. "12.345" gives the digits 12345 with 3 after the point,
// so the shift is 0 - 3 + 2 = -1, one digit is dropped and 1234 cents remain.
std::optional<std::int64_t> yuanTextToCents(std::string_view text)
{
    const auto blank
        = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Only a plus is removed. A minus stays in front, stops the digit scan at once and so ends as
    // none for lack of digits.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // The digits without the point, and how many of them stand after it.
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool point = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Any exponent this large already decides the outcome (no cents, or too many).
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        // An "e" needs at least one digit after it: "1e" and "1e+" are refused.
        if (i == start)
            return std::nullopt;
        exponent = negative ? -exponent : exponent;
    }
    // Whatever stopped the scans is still unread, such as a second point, a letter or a blank
    // inside the number, so the text is refused as a whole.
    if (i != text.size())
        return std::nullopt;
    // Leading zeros go without changing the count of fraction digits: "0.05" has the digits 005,
    // becomes 5, and with shift 0 gives 5 cents. If there are only zeros the search returns npos,
    // which min turns into the full length, leaving nothing.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return std::nullopt; // zero
    // cents = digits * 10^(exponent - fractionDigits + 2), the fraction dropped.
    const std::int64_t shift = exponent - fractionDigits + 2;
    if (shift < 0) {
        const auto drop = static_cast<std::size_t>(-shift);
        digits = drop >= digits.size() ? std::string() : digits.substr(0, digits.size() - drop);
    } else {
        // The digits start with a nonzero one here, so 20 or more zeros behind it exceed 64 bits
        // in any case. The limit also keeps a huge exponent from building a huge string.
        if (shift > 19)
            return std::nullopt;
        digits.append(static_cast<std::size_t>(shift), '0');
    }
    if (digits.empty())
        return 0; // above zero, but less than a cent
    return parseDecimalInteger(digits);
}

OrderStatus orderStatusOf(const Json& value)
{
    if (!isNumber(value))
        return OrderStatus::unknown;
    const std::int64_t status = readNumber(value);
    // The cast relies on the enumerators pending to offset having the service's numbers 0 to 4;
    // keep the range and the enum in step.
    return status >= 0 && status <= 4 ? static_cast<OrderStatus>(status) : OrderStatus::unknown;
}

std::string orderStatusText(OrderStatus status)
{
    switch (status) {
    case OrderStatus::pending:
        return "待支付";
    case OrderStatus::activating:
        return "开通中";
    case OrderStatus::cancelled:
        return "已取消";
    case OrderStatus::completed:
        return "已完成";
    case OrderStatus::offset:
        return "已折抵";
    case OrderStatus::unknown:
        break;
    }
    return "未知";
}

std::string dateText(const Json& seconds, std::string_view pattern)
{
    if (!seconds.is_number())
        return "-";
    const std::int64_t value = readNumber(seconds);
    // Tested after the cut to whole seconds, so a real such as 0.5 also shows as "-".
    if (value == 0)
        return "-";
    return QDateTime::fromSecsSinceEpoch(value)
        .toLocalTime()
        .toString(QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())))
        .toStdString();
}

std::string exceptionText(std::string_view message)
{
    return std::string(kExceptionPrefix) + std::string(message);
}

std::string exceptionText(const std::exception& error)
{
    return exceptionText(std::string_view(error.what()));
}

// Walks objects and lists recursively. Both integer kinds go through readNumber, so an unsigned
// value above the qint64 maximum arrives clamped; null becomes an invalid QVariant.
QVariant toVariant(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [key, member] : value.items())
            map.insert(QString::fromStdString(key), toVariant(member));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const Json& element : value)
            list.append(toVariant(element));
        return list;
    }
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<qint64>(readNumber(value));
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return {};
    }
}

std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

std::string paymentMethodIcon(std::string_view name)
{
    const std::string lower
        = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
    const auto has = [&lower](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
            [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
    };
    // The order of the tests decides when a name holds several words: "Alipay Card" is a wallet,
    // not a credit card.
    if (has({"alipay", "支付宝"}))
        return "wallet";
    if (has({"wechat", "微信"}))
        return "chat";
    if (has({"stripe", "card", "信用卡"}))
        return "credit_card";
    if (has({"paypal"}))
        return "payment";
    if (has({"usdt", "crypto", "虚拟货币"}))
        return "currency_bitcoin";
    return "payment";
}

std::string nameOr(const Json& object, std::string_view fallback)
{
    if (object.is_object()) {
        const auto name = object.find("name");
        if (name != object.end() && name->is_string() && !name->get<std::string>().empty())
            return name->get<std::string>();
    }
    return std::string(fallback);
}

// The id keeps its JSON type, so a number is not turned into a text on the way back to the
// service.
Json paymentMethodId(const Json& method)
{
    if (!method.is_object())
        return nullptr;
    const auto id = method.find("id");
    return id == method.end() ? Json() : *id;
}

std::string messageOr(const std::optional<std::string>& message, std::string_view fallback)
{
    return message && !message->empty() ? *message : std::string(fallback);
}

// Everything but letters, digits, "-", ".", "_" and "~" is encoded: "a&b=1" becomes "a%26b%3D1".
std::string queryValue(std::string_view value)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())))
        .toStdString();
}

} // namespace quenzit::account_text
