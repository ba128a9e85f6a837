#pragma once

#include <QString>

#include <optional>

namespace quenzit::auth_validators {

// The checks of the sign-in, registration and recovery inputs. Each gives the message shown under
// its input, or none when the text is acceptable. Texts are checked as typed; only the sending
// trims the addresses and codes.

// Empty: "请输入邮箱"; without "@": "请输入有效的邮箱地址".
std::optional<QString> email(const QString& text);
// The user-name part of an address whose domain is picked from a list: only required.
std::optional<QString> emailUserName(const QString& text);
// Empty: `emptyText`; fewer than 8 characters: "密码至少8位".
std::optional<QString> password(const QString& text, const QString& emptyText = QStringLiteral("请输入密码"));
// Empty: `emptyText`; different from `password`: "两次输入的密码不一致".
std::optional<QString> confirmation(
    const QString& text, const QString& password, const QString& emptyText = QStringLiteral("请确认密码"));
// Empty: "请输入验证码".
std::optional<QString> code(const QString& text);
// Required and empty: "请输入邀请码".
std::optional<QString> invitation(const QString& text, bool required);

// Characters as the user counts them (code points, so one emoji is one).
qsizetype characterCount(const QString& text);

} // namespace quenzit::auth_validators
