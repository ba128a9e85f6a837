/*
 * Stateless input checks that return the first message that applies, testing for emptiness before
 * anything else. They look at the text exactly as given, so a lone space is not empty.
 */
#include "accel/auth/auth_validators.h"

#include <QList>

namespace quenzit::auth_validators {

qsizetype characterCount(const QString& text)
{
    // UTF-16 stores an emoji as two units, so size() would count four emoji as 8 and let them pass
    // the password minimum; here they count as 4.
    return static_cast<qsizetype>(text.toUcs4().size());
}

std::optional<QString> email(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入邮箱");
    if (!text.contains(u'@'))
        return QStringLiteral("请输入有效的邮箱地址");
    return std::nullopt;
}

std::optional<QString> emailUserName(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入邮箱用户名");
    return std::nullopt;
}

std::optional<QString> password(const QString& text, const QString& emptyText)
{
    if (text.isEmpty())
        return emptyText;
    if (characterCount(text) < 8)
        return QStringLiteral("密码至少8位");
    return std::nullopt;
}

std::optional<QString> confirmation(const QString& text, const QString& password, const QString& emptyText)
{
    // Comes before the comparison, so two empty inputs ask for a confirmation instead of passing
    // as equal.
    if (text.isEmpty())
        return emptyText;
    if (text != password)
        return QStringLiteral("两次输入的密码不一致");
    return std::nullopt;
}

std::optional<QString> code(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入验证码");
    return std::nullopt;
}

std::optional<QString> invitation(const QString& text, bool required)
{
    if (required && text.isEmpty())
        return QStringLiteral("请输入邀请码");
    return std::nullopt;
}

} // namespace quenzit::auth_validators
