// Qt Quick Test of a profile's custom rules page and its rule editor sheet, over a state
// container and database of the test's own. `CustomRulesFixture.handle` stands in for the app's
// container.
#include "override_fixture.h"
#include "qml_test_setup.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace {

using namespace quenzit;

class CustomRulesFixture : public test::OverrideFixture {
    Q_OBJECT

public:
    // A custom rule from its kernel line, first in the list; its id as text.
    Q_INVOKABLE QString addCustomRule(const QString& profileId, const QString& text)
    {
        const Rule rule = Rule::parse(text.toStdString(), ++lastId_);
        container_->notifier(profileCustomRulesProvider(profileId.toLongLong()))->put(rule);
        return QString::number(rule.id);
    }

    // The profile's custom rules as the state holds them: { id, line, order } in list order.
    Q_INVOKABLE QVariantList customRules(const QString& profileId)
    {
        QVariantList out;
        for (const Rule& rule :
            carriedList(container_->read(profileCustomRulesProvider(profileId.toLongLong())))) {
            out.append(QVariantMap {{QStringLiteral("id"), QString::number(rule.id)},
                {QStringLiteral("line"), QString::fromStdString(rawValue(rule))},
                {QStringLiteral("content"),
                    rule.content ? QVariant(QString::fromStdString(*rule.content)) : QVariant()},
                {QStringLiteral("order"), QString::fromStdString(rule.order.value_or(""))}});
        }
        return out;
    }
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<CustomRulesFixture>>(
        QStringLiteral("CustomRulesFixture"));
}

#include "qml_setup.moc"
// The fixture's meta-object code compiles here, with the fixture's headers already read, rather
// than as a step of its own.
#include "moc_override_fixture.cpp"
