#pragma once

#include "common/json/json_reader.h"

#include <QVariant>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class Clock;

// What every account screen shows of the service's numbers, money, dates and traffic, and the
// text form of the failures it raises itself. Money is held in integer cents from the reply to the
// screen; a reply that sends a real is turned into cents once, where it is read (readCents).
namespace account_text {

inline constexpr std::int64_t kBytesPerGb = 1073741824;
inline constexpr const char* kYuan = "¥";
inline constexpr const char* kExceptionPrefix = "Exception: ";

// A number of a reply: missing or null 0, an integer as it stands, a real cut toward zero (also
// beyond the 64-bit range: clamped), true 1; anything else (a text, a list) 0.
std::int64_t readNumber(const Json& value);
// Like readNumber, but also a text that spells a decimal integer (blanks around allowed).
std::int64_t readNumberOrText(const Json& value);
// How far a real may lie from a whole number of cents and still be read as it.
inline constexpr double kCentTolerance = 1e-6;
// Money of a reply in cents: like readNumber, a real cut toward zero (1234.9 is 1234), except
// that a real within kCentTolerance of a whole number of cents is that number, since panels that
// reckon in floating point send 19.99 yuan as 1998.9999999999998 cents.
std::int64_t readCents(const Json& value);
// Like readCents, but also a text that spells a decimal integer (blanks around allowed).
std::int64_t readCentsOrText(const Json& value);
// readNumber of `object[key]`; 0 when the object is no object or lacks the key.
std::int64_t readMember(const Json& object, std::string_view key);
// True when the member is an integer, or a real without fraction.
bool isNumber(const Json& value);

// The symbol followed by the cents as units with exactly two decimals, by integer division:
// 1234 gives "¥12.34", -5 gives "-¥0.05".
std::string moneyText(std::int64_t cents, std::string_view symbol = kYuan);
// moneyText of a reply value (readCents).
std::string moneyText(const Json& value, std::string_view symbol = kYuan);

// An amount the user typed in yuan as integer cents, from its decimal text exactly (never through
// binary floating point, so "10.01" is 1001): blanks around allowed, an optional "+", digits with
// at most one point ("5.", ".5"), an optional exponent ("1e2"). The value must be above 0; the
// fraction beyond cents is dropped ("0.019" is 1, "0.001" is 0). None for anything else: no
// number, zero, a negative, "inf" or "nan", or more cents than 64 bits hold.
std::optional<std::int64_t> yuanTextToCents(std::string_view text);

// Whether a subscription record is the one panels send for an account that never bought a plan:
// "plan_id" sent as null together with no expiry ("expired_at" null, missing or 0). A record that
// does not send "plan_id" at all, or that carries an expiry, is not one.
bool accountNeverBought(const Json& record);

// The service's order status.
enum class OrderStatus {
    pending = 0,
    activating = 1,
    cancelled = 2,
    completed = 3,
    offset = 4,
    unknown = -1
};
// An integer 0 to 4 (also a real without fraction); anything else unknown.
OrderStatus orderStatusOf(const Json& value);
// "待支付", "开通中", "已取消", "已完成", "已折抵" or "未知".
std::string orderStatusText(OrderStatus status);

// Seconds since 1970 in local time in the Qt date pattern; "-" for 0, none or a non-number.
std::string dateText(const Json& seconds, std::string_view pattern = "yyyy-MM-dd HH:mm");

// The text form of a failure the screen raises itself: "Exception: " and the message.
std::string exceptionText(std::string_view message);
// The text of a caught exception as a screen shows it: the exception form.
std::string exceptionText(const std::exception& error);

// A reply value as a QML value: maps, lists, texts, Booleans; integers as qint64 (exact).
QVariant toVariant(const Json& value);
// The text form of a reply value: a text as it stands, null empty, anything else its JSON.
std::string textForm(const Json& value);

// The icon of a payment method by its lower-cased name, first match: "wallet" (alipay, 支付宝),
// "chat" (wechat, 微信), "credit_card" (stripe, card, 信用卡), "payment" (paypal),
// "currency_bitcoin" (usdt, crypto, 虚拟货币), else "payment".
std::string paymentMethodIcon(std::string_view name);

// The "name" of a reply object (a payment method, a plan) when it is a non-empty text, else the
// fallback.
std::string nameOr(const Json& object, std::string_view fallback);
// The "id" of a payment method as received; null when it has none.
Json paymentMethodId(const Json& method);

// A refusal's own message when it has one, else the screen's fixed text.
std::string messageOr(const std::optional<std::string>& message, std::string_view fallback);

// Percent-encodes a query value, so a trade number cannot end or extend the query it goes in.
std::string queryValue(std::string_view value);

} // namespace account_text
} // namespace quenzit
