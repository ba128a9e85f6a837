#pragma once

#include "models/config/user_agent_option.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// A message under a settings field: a catalogue key and, where it takes one, the catalogue key
// of its argument ({"emptyTip", "interval"} reads "Interval cannot be empty").
struct FieldMessage {
    std::string key;
    std::string argument;

    bool operator==(const FieldMessage&) const = default;
};

// A whole number as typed: blanks around it and one sign are allowed; anything else, and a number
// outside 64 bits, gives none (never a wrapped value).
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

inline constexpr std::string_view kKeepAliveIntervalReset = "30";

// The keep-alive interval: empty, then not a whole number; zero and negatives pass.
std::optional<FieldMessage> validateKeepAliveInterval(std::string_view text);
// The test URL: empty, then not an http, https or ftp address with a host. Stored as typed.
std::optional<FieldMessage> validateTestUrl(std::string_view text);

// The switches over enumerations: the member the switch shows as on, and the one it writes when
// turned off, for "findProcessMode", "geodataLoader" and "externalController".
struct EnumSwitch {
    std::string_view on;
    std::string_view off;
};
std::optional<EnumSwitch> enumSwitchFor(std::string_view field);

// The user-agent choices. The first option is the default (no manual value); then the remote
// values in their order and the two fixed values, each value once at its first place.
struct UserAgentChoice {
    std::optional<std::string> value;
    std::string text;
};
inline constexpr std::string_view kUserAgentDefaultPrefix = "默认：";
std::vector<UserAgentChoice> userAgentChoices(
    const std::vector<UserAgentOption>& remote, std::string_view defaultText);
// The row's subtitle for the stored value.
std::string userAgentSubtitle(const std::vector<UserAgentOption>& remote,
    const std::optional<std::string>& value, std::string_view defaultText);

// The port dialog's fields: mixed, HTTP, SOCKS, redirect and transparent proxy.
inline constexpr std::size_t kPortFieldCount = 5;
using PortTexts = std::array<std::string, kPortFieldCount>;
using PortNumbers = std::array<std::int64_t, kPortFieldCount>;
inline constexpr PortNumbers kDefaultPorts {7890, 0, 0, 0, 0};
inline constexpr std::int64_t kMinPort = 1024;
inline constexpr std::int64_t kMaxPort = 49151;
// The label key of each field, in order.
inline constexpr std::array<std::string_view, kPortFieldCount> kPortLabels {
    "mixedPort", "port", "socksPort", "redirPort", "tproxyPort"};

// The message of field `index` given all five texts. Conflicts compare the parsed numbers, so
// "07890" and "+7890" conflict with "7890"; two further fields holding 0 never conflict.
std::optional<FieldMessage> validatePortField(const PortTexts& texts, std::size_t index);

// What Submit does: every field is checked, shown or not. When one fails, nothing is written,
// the messages of the failing fields are given, and a failing further field asks for the
// further ports to be shown so its message can be read.
struct PortSubmit {
    std::array<std::optional<FieldMessage>, kPortFieldCount> messages;
    std::optional<PortNumbers> ports;
    bool expand = false;
};
PortSubmit submitPorts(const PortTexts& texts, bool expanded);

} // namespace quenzit
