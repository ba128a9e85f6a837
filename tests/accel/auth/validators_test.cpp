/*
 * Runs the form validators through one table, where a row pairs a call with the message it must
 * give, or with nullopt when the input is accepted. The rows fix the order of the checks as well:
 * an empty field gets its own "please enter" message before any rule about its form is applied.
 */
#include "accel/auth/auth_validators.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quenzit::test {
namespace {

namespace v = auth_validators;

TEST(AuthValidatorsTest, GiveTheMessageOfEachInput)
{
    struct Case {
        const char* name;
        // Holding the call itself lets validators with different arguments share one table.
        std::function<std::optional<QString>()> check;
        std::optional<QString> expected;
    };
    // These two lie on either side of the minimum of eight characters. Some rows capture them by
    // reference, so they are declared before the table and outlive it.
    const QString seven = QStringLiteral("1234567");
    const QString eight = QStringLiteral("12345678");
    const std::vector<Case> cases {
        {"empty address", [] { return v::email(""); }, QStringLiteral("请输入邮箱")},
        {"blank address", [] { return v::email("   "); }, QStringLiteral("请输入有效的邮箱地址")},
        {"no at sign", [] { return v::email("user.example.com"); }, QStringLiteral("请输入有效的邮箱地址")},
        {"spaced address", [] { return v::email("  a@b.c  "); }, std::nullopt},
        {"empty user name", [] { return v::emailUserName(""); }, QStringLiteral("请输入邮箱用户名")},
        {"user name needs no at sign", [] { return v::emailUserName("alice"); }, std::nullopt},
        {"empty password", [] { return v::password(""); }, QStringLiteral("请输入密码")},
        {"empty new password", [] { return v::password("", QStringLiteral("请输入新密码")); },
            QStringLiteral("请输入新密码")},
        {"7 characters", [&] { return v::password(seven); }, QStringLiteral("密码至少8位")},
        {"8 characters", [&] { return v::password(eight); }, std::nullopt},
        // Seven emoji are seven characters, though fourteen UTF-16 units.
        {"7 emoji", [] { return v::password(QStringLiteral("😀😀😀😀😀😀😀")); }, QStringLiteral("密码至少8位")},
        {"empty confirmation", [&] { return v::confirmation("", eight); }, QStringLiteral("请确认密码")},
        {"empty new confirmation", [&] { return v::confirmation("", eight, QStringLiteral("请确认新密码")); },
            QStringLiteral("请确认新密码")},
        {"mismatched confirmation", [&] { return v::confirmation("12345679", eight); },
            QStringLiteral("两次输入的密码不一致")},
        {"matching confirmation", [&] { return v::confirmation(eight, eight); }, std::nullopt},
        {"empty code", [] { return v::code(""); }, QStringLiteral("请输入验证码")},
        {"required empty invitation", [] { return v::invitation("", true); }, QStringLiteral("请输入邀请码")},
        {"optional empty invitation", [] { return v::invitation("", false); }, std::nullopt},
        {"required invitation", [] { return v::invitation("INV", true); }, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // Names the row in a failure, which would otherwise show just the two values.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.check(), testCase.expected);
    }
}

} // namespace
} // namespace quenzit::test
