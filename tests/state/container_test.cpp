// Reading, watching, selecting and listening; families, seeds and nested scopes.
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// Holders of these tests' own, kept apart from the app's namesakes that the other files of
// the unit-test program read.
namespace quenzit::test::sample {
namespace {

struct ViewSize {
    double width = 0;
    double height = 0;
    bool operator==(const ViewSize&) const = default;
};
enum class ViewMode { mobile, laptop, desktop };

class ViewSizeNotifier : public AutoDisposeNotifierMixin<ViewSize> {
public:
    ViewSize build() override { return {}; }
};
const NotifierProvider<ViewSizeNotifier> viewSizeProvider {"viewSizeProvider", Lifetime::keepAlive};

// Counts of how often the two computed holders below ran. They are globals, so SetUp resets them,
// and the first build in each test counts as run 1.
int widthRuns = 0;
int modeRuns = 0;
// Runs on every change of the size, even of the height alone, but its result is then equal to the
// last one and the change stops here, before viewModeProvider.
const Provider<double> viewWidthProvider {"viewWidthProvider", Lifetime::keepAlive, [](Ref& ref) {
                                              ++widthRuns;
                                              return ref.watch(viewSizeProvider).width;
                                          }};
const Provider<ViewMode> viewModeProvider {"viewModeProvider", Lifetime::keepAlive, [](Ref& ref) {
                                               ++modeRuns;
                                               const double width = ref.watch(viewWidthProvider);
                                               // Both limits belong to the smaller mode: 600 is
                                               // mobile, 600.5 and 840 are laptop, 841 is desktop.
                                               if (width <= 600) {
                                                   return ViewMode::mobile;
                                               }
                                               return width <= 840 ? ViewMode::laptop : ViewMode::desktop;
                                           }};

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widthRuns = 0;
        modeRuns = 0;
    }
    // The height is fixed, so after the first call only the width differs between calls.
    void resize(double width) { container.notifier(viewSizeProvider)->setState({width, 500}); }

    ManualLoop loop;
    ProviderContainer container {{}, loop.post()};
};

TEST_F(ContainerTest, ComputedHoldersRecomputeOnChangeAndNotifyOnlyWhenTheirValueChanged)
{
    Heard<ViewMode> heard;
    // Listening builds the whole chain at once: the mode asks for the width, which asks for the
    // size. The width starts at 0, so the first mode is mobile, and the listener is not called for
    // it.
    auto subscription = container.listen(viewModeProvider, heard.callback());
    EXPECT_EQ(modeRuns, 1);

    resize(300); // width changes, mode stays mobile
    EXPECT_EQ(widthRuns, 2);
    EXPECT_EQ(modeRuns, 2);
    EXPECT_TRUE(heard.calls.empty());

    container.notifier(viewSizeProvider)->setState({300, 900}); // only the height changes
    EXPECT_EQ(widthRuns, 3);
    EXPECT_EQ(modeRuns, 2) << "an equal width must not re-run the holders that watch it";

    struct Step {
        double width;
        ViewMode mode;
    };
    // The width is 300 before the loop. Going to 600 keeps mobile, 600.5 changes to laptop, 840
    // keeps laptop and 841 changes to desktop, so four widths produce two calls.
    for (const Step& step : {Step {600, ViewMode::mobile}, Step {600.5, ViewMode::laptop},
             Step {840, ViewMode::laptop}, Step {841, ViewMode::desktop}}) {
        resize(step.width);
        EXPECT_EQ(container.read(viewModeProvider), step.mode) << step.width;
    }
    ASSERT_EQ(heard.calls.size(), 2u);
    // A call holds the previous value, as an optional, and then the new one.
    EXPECT_EQ(heard.calls[0], std::make_pair(std::optional(ViewMode::mobile), ViewMode::laptop));
    EXPECT_EQ(heard.calls[1], std::make_pair(std::optional(ViewMode::laptop), ViewMode::desktop));
}

class Counter : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 1; }
};
const NotifierProvider<Counter> counterProvider {"counterProvider", Lifetime::keepAlive};
// This holder and nextProvider both derive from the counter and meet again in sumProvider, so one
// counter change reaches the sum by two paths.
const Provider<int> doubledProvider {
    "doubledProvider", Lifetime::autoDispose, [](Ref& ref) { return ref.watch(counterProvider) * 2; }};
const Provider<int> nextProvider {
    "nextProvider", Lifetime::autoDispose, [](Ref& ref) { return ref.watch(counterProvider) + 1; }};
// Keeps the inputs of every run of sumProvider, so that an extra run or a half-updated pair would
// show up. It is global, and the test that uses it clears it first.
std::vector<std::pair<int, int>> sumInputs;
const Provider<int> sumProvider {"sumProvider", Lifetime::autoDispose, [](Ref& ref) {
                                     const int doubled = ref.watch(doubledProvider);
                                     const int next = ref.watch(nextProvider);
                                     sumInputs.emplace_back(doubled, next);
                                     return doubled + next;
                                 }};

TEST_F(ContainerTest, AHolderWatchingTwoPathsRecomputesOnceWithBothUpToDate)
{
    sumInputs.clear();
    Heard<int> heard;
    auto subscription = container.listen(sumProvider, heard.callback());
    container.notifier(counterProvider)->setState(5);
    // The first build saw (2, 2) from the counter's initial 1, and the change to 5 gives a single
    // further run with (10, 6). Running once per changed input would leave three entries.
    ASSERT_EQ(sumInputs.size(), 2u);
    EXPECT_EQ(sumInputs[1], std::make_pair(10, 6)) << "never a mix of old and new inputs";
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(heard.calls[0].second, 16);
}

TEST_F(ContainerTest, ListenFiresOnChangesOnlyOrAlsoAtOnce)
{
    for (bool immediately : {false, true}) {
        SCOPED_TRACE(immediately);
        // Each pass needs its own container: counterProvider is kept alive, so in a shared one the
        // second pass would start from 3 instead of 1.
        ProviderContainer fresh({}, loop.post());
        Heard<int> heard;
        auto subscription = fresh.listen(counterProvider, heard.callback(), immediately);
        fresh.notifier(counterProvider)->setState(2);
        // Stores an equal value again, which must not produce a second call.
        fresh.notifier(counterProvider)->setState(2);

        std::vector<std::pair<std::optional<int>, int>> expected;
        if (immediately) {
            // The call made on subscribing carries the current value and no previous one.
            expected.emplace_back(std::nullopt, 1);
        }
        expected.emplace_back(1, 2);
        EXPECT_EQ(heard.calls, expected);

        subscription.close();
        fresh.notifier(counterProvider)->setState(3);
        EXPECT_EQ(heard.calls, expected) << "a closed subscription hears nothing";
    }
}

class StoredSectionSetting : public AutoDisposeNotifierMixin<Section> {
public:
    Section build() override { return {}; }
};
const NotifierProvider<StoredSectionSetting> sectionProvider {"sectionProvider", Lifetime::keepAlive};
int portRuns = 0;
const Provider<QString> portLabelProvider {
    "portLabelProvider", Lifetime::autoDispose, [](Ref& ref) {
        ++portRuns;
        // Only the port is watched, so a change of the mode does not run this body again.
        const int port = ref.watch(select(sectionProvider, [](const Section& s) { return s.port; }));
        return QStringLiteral("port %1").arg(port);
    }};

TEST_F(ContainerTest, SelectTellsOnlyWhenTheProjectionChanges)
{
    portRuns = 0;
    Heard<int> heardPort;
    // The same projection is followed in two ways, directly by this listener and through a
    // computed holder that watches it. Both must ignore and report the same changes.
    auto bySelect = container.listen(
        select(sectionProvider, [](const Section& s) { return s.port; }), heardPort.callback());
    Heard<QString> heardLabel;
    auto byWatch = container.listen(portLabelProvider, heardLabel.callback());
    auto section = container.notifier(sectionProvider);

    // The function receives the section by value and returns the edited one, so the fields it does
    // not touch keep their values.
    section->update([](Section s) {
        s.mode = QStringLiteral("global");
        return s;
    });
    EXPECT_TRUE(heardPort.calls.empty());
    EXPECT_EQ(portRuns, 1) << "a change outside the projection must not re-run the watcher";

    section->update([](Section s) {
        s.port = 1080;
        return s;
    });
    ASSERT_EQ(heardPort.calls.size(), 1u);
    // 7890 is the port a default Section starts with.
    EXPECT_EQ(heardPort.calls[0], std::make_pair(std::optional(7890), 1080));
    ASSERT_EQ(heardLabel.calls.size(), 1u);
    EXPECT_EQ(heardLabel.calls[0].second, QStringLiteral("port 1080"));
    // A projection can also be read once, without listening. It shows that the first update was
    // stored even though nobody was told of it.
    EXPECT_EQ(container.read(select(sectionProvider, [](const Section& s) { return s.mode; })),
        QStringLiteral("global"));
}

enum class Tag { proxies, profiles };
// Gives the text expected for this key inside a member's name, as in queryProvider(Tag.proxies).
QString toString(Tag tag)
{
    return tag == Tag::proxies ? QStringLiteral("Tag.proxies") : QStringLiteral("Tag.profiles");
}

class Query : public FamilyNotifier<QString, Tag> {
public:
    QString build() override { return {}; }
};
const NotifierFamily<Query, Tag> queryProvider {"queryProvider", Lifetime::autoDispose};

class Item : public FamilyNotifier<QString, std::pair<QString, std::optional<qint64>>> {
public:
    // The key the member was asked for supplies its first state: the member for ("a", 1) starts as
    // "a".
    QString build() override { return key().first; }
};
const NotifierFamily<Item, std::pair<QString, std::optional<qint64>>> itemProvider {
    "itemProvider", Lifetime::keepAlive};
// The optional key keeps a missing id apart from every number. The value for a missing id is
// "none", while the member's own name shows null.
const ProviderFamily<QString, std::optional<qint64>> idTextProvider {"idTextProvider", Lifetime::keepAlive,
    [](Ref&, const std::optional<qint64>& id) { return id ? QString::number(*id) : QStringLiteral("none"); }};

TEST_F(ContainerTest, EqualFamilyKeysShareOneMember)
{
    // Each queryProvider(Tag::proxies) here is a separate object, so the state is shared only if
    // equal keys find the same member. The holder has no listener yet, but it survives until the
    // next line because the loop has not run in between.
    container.notifier(queryProvider(Tag::proxies))->setState(QStringLiteral("hk"));
    auto keep = container.listen(queryProvider(Tag::proxies), [](const QString*, const QString&) {});
    EXPECT_EQ(container.read(queryProvider(Tag::proxies)), QStringLiteral("hk"));
    EXPECT_EQ(container.read(queryProvider(Tag::profiles)), QString()) << "another key has its own state";
    EXPECT_TRUE(queryProvider(Tag::proxies) == queryProvider(Tag::proxies));
    EXPECT_FALSE(queryProvider(Tag::proxies) == queryProvider(Tag::profiles));

    // This is 2^53 + 1. A key that passed through a double would come back as 9007199254740992 and
    // name a different member.
    const qint64 big = 9007199254740993; // not exact as a double
    EXPECT_EQ(container.read(idTextProvider(big)), QStringLiteral("9007199254740993"));
    EXPECT_EQ(container.read(idTextProvider(std::nullopt)), QStringLiteral("none"));
    EXPECT_EQ(container.read(itemProvider({QStringLiteral("a"), 1})), QStringLiteral("a"));

    struct TextCase {
        QString actual;
        QString expected;
    };
    // The names cover a family with no key, an enum key, a large number, an empty optional shown
    // as null, and a pair, which brings its own parentheses inside those of the member.
    for (const auto& c : {
             TextCase {queryProvider(Tag::proxies).toString(), QStringLiteral("queryProvider(Tag.proxies)")},
             TextCase {queryProvider.toString(), QStringLiteral("queryProvider")},
             TextCase {idTextProvider(big).toString(), QStringLiteral("idTextProvider(9007199254740993)")},
             TextCase {idTextProvider(std::nullopt).toString(), QStringLiteral("idTextProvider(null)")},
             TextCase {itemProvider({QStringLiteral("rules"), std::nullopt}).toString(),
                 QStringLiteral("itemProvider((rules, null))")},
             TextCase {counterProvider.toString(), QStringLiteral("counterProvider")},
         }) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

class CoreStatus : public AutoDisposeNotifierMixin<QString> {
public:
    QString build() override { return QStringLiteral("disconnected"); }
};
const NotifierProvider<CoreStatus> coreStatusProvider {"coreStatusProvider", Lifetime::keepAlive};

TEST(Seeds, ASeedReplacesBuildAndEachHolderTakesOne)
{
    ManualLoop loop;
    ProviderContainer unseeded({}, loop.post());
    EXPECT_EQ(unseeded.read(coreStatusProvider), QStringLiteral("disconnected"));

    // Shows both forms of seed: a function that makes the value, and the value itself. The second
    // one names a single family member, so the member for Tag::profiles still starts from build().
    ProviderContainer seeded({coreStatusProvider.overrideWith([] { return QStringLiteral("connecting"); }),
                                 queryProvider(Tag::proxies).overrideWithValue(QStringLiteral("jp"))},
        loop.post());
    EXPECT_EQ(seeded.read(coreStatusProvider), QStringLiteral("connecting"));
    EXPECT_EQ(seeded.read(queryProvider(Tag::proxies)), QStringLiteral("jp"));
    EXPECT_EQ(seeded.read(queryProvider(Tag::profiles)), QString());
    seeded.notifier(coreStatusProvider)->setState(QStringLiteral("connected"));
    EXPECT_EQ(seeded.read(coreStatusProvider), QStringLiteral("connected"))
        << "operations work on a seeded holder";

    // Two seeds for one holder are refused when the container is constructed, before anything is
    // read.
    EXPECT_THROW(ProviderContainer({coreStatusProvider.overrideWithValue(QStringLiteral("a")),
                                       coreStatusProvider.overrideWithValue(QStringLiteral("b"))},
                     loop.post()),
        StateError);
}

struct EditedGroup {
    // A negative id makes groupTitleProvider show "New group", whatever the name is.
    qint64 id = -1;
    QString name;
    bool operator==(const EditedGroup&) const = default;
};
class EditedGroupNotifier : public AutoDisposeNotifierMixin<EditedGroup> {
public:
    // There is no sensible default, so the holder has a value only in a container that overrides
    // it; anywhere else the first read ends in this error.
    EditedGroup build() override { throw StateError("Initialization editedGroupProvider error"); }
};
const NotifierProvider<EditedGroupNotifier> editedGroupProvider {
    "editedGroupProvider", Lifetime::autoDispose};

const Provider<QString> groupTitleProvider {"groupTitleProvider", Lifetime::autoDispose, [](Ref& ref) {
                                                // Takes the group from the container this holder
                                                // lives in. Where no override supplies one, the
                                                // error from build() passes through here to whoever
                                                // reads the title.
                                                const EditedGroup group = ref.watch(editedGroupProvider);
                                                return group.id < 0 ? QStringLiteral("New group")
                                                                    : group.name;
                                            }};

TEST(Scopes, AHolderPlacedInAScopeSeesTheScopesValues)
{
    ManualLoop loop;
    ProviderContainer root({}, loop.post());
    // scoped() gives the sheet its own groupTitleProvider. Without it the title would be the
    // parent's holder, which would look for the group in the root and fail.
    ProviderContainer editSheet(root,
        {editedGroupProvider.overrideWithValue(EditedGroup {4, QStringLiteral("Media")}),
            groupTitleProvider.scoped()});
    // A second scope beside the first. Each has its own group and title: id 4 shows its name,
    // while the default id of -1 shows "New group".
    ProviderContainer addSheet(
        root, {editedGroupProvider.overrideWithValue(EditedGroup {}), groupTitleProvider.scoped()});
    EXPECT_EQ(editSheet.read(groupTitleProvider), QStringLiteral("Media"));
    EXPECT_EQ(addSheet.read(groupTitleProvider), QStringLiteral("New group"));
    EXPECT_THROW(root.read(groupTitleProvider), StateError);
}

TEST(Scopes, AScopeSuppliesItsHoldersAndSharesTheRest)
{
    ManualLoop loop;
    ProviderContainer root({}, loop.post());
    // Written out as try and catch because the message is checked as well as the type.
    try {
        root.read(editedGroupProvider);
        ADD_FAILURE() << "reading an editor-scoped holder outside its scope must fail";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Initialization editedGroupProvider error");
    }
    // The holder is auto-dispose, so the remains of the failed read go when the loop runs.
    loop.run();
    EXPECT_FALSE(root.exists(editedGroupProvider)) << "a failed read leaves nothing behind";

    root.notifier(counterProvider)->setState(7);
    {
        // The inner block ends the sheet before the last check. The subscription is declared after
        // the sheet and is therefore destroyed before it.
        ProviderContainer sheet(root, {editedGroupProvider.overrideWithValue(EditedGroup {-1, QString()})});
        Heard<EditedGroup> heard;
        auto subscription = sheet.listen(editedGroupProvider, heard.callback());
        sheet.notifier(editedGroupProvider)->update([](EditedGroup g) {
            g.name = QStringLiteral("Streaming");
            return g;
        });
        EXPECT_EQ(sheet.read(editedGroupProvider).name, QStringLiteral("Streaming"));
        EXPECT_EQ(heard.calls.size(), 1u);
        EXPECT_EQ(sheet.read(counterProvider), 7) << "holders not overridden are the parent's";
        // Written through the sheet, but it lands in the root's holder, as the next line confirms.
        sheet.notifier(counterProvider)->setState(8);
        EXPECT_EQ(root.read(counterProvider), 8);
        EXPECT_FALSE(root.exists(editedGroupProvider));
    }
    EXPECT_THROW(root.read(editedGroupProvider), StateError) << "the value ends with its scope";
}

} // namespace
} // namespace quenzit::test::sample
