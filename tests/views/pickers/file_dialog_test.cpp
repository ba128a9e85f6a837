/*
 * Checks the service that opens a file dialog and returns the chosen path, or nothing, as an
 * awaitable task. A test first connects something that answers dialogs, then awaits the service;
 * the answer is given from a timer while awaitTask() waits. Some tests use a scripted dialog to
 * see the service's own handling, others the toolkit's real dialog inside a shown window. The
 * static helpers that pick a folder and interpret the chosen path are also called directly.
 */
#include "quick_file_dialog_service.h"

#include "await_task.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::awaitTask;

// Answers every dialog the service opens, once the event loop runs again.
class DialogAnswerer {
public:
    // A path accepts the dialog with that file, and nullopt rejects it. The handler writes into
    // this object, so it has to stay alive while the service may still open dialogs.
    DialogAnswerer(QuickFileDialogService& service, std::optional<QString> answer)
    {
        QObject::connect(
            &service, &QuickFileDialogService::dialogOpened, &service, [this, answer](QObject* dialog) {
                opened.push_back(dialog->property("fileMode").toInt());
                folders.push_back(dialog->property("currentFolder").toUrl());
                // Read before the answer is given, because accepting overwrites selectedFile with
                // the answer.
                proposed.push_back(dialog->property("selectedFile").toUrl());
                titles.push_back(dialog->property("title").toString());
                acceptLabels.push_back(dialog->property("acceptLabel").toString());
                // Waits for the next turn of the event loop, so the service can finish opening the
                // dialog before the answer arrives. With the dialog as context, the timer's call
                // is dropped if the dialog is destroyed first.
                QTimer::singleShot(0, dialog, [dialog, answer] {
                    if (answer) {
                        dialog->setProperty("selectedFile", QUrl::fromLocalFile(*answer));
                        QMetaObject::invokeMethod(dialog, "accept");
                    } else {
                        QMetaObject::invokeMethod(dialog, "reject");
                    }
                });
            });
    }

    // These lists grow together, so the same index in each belongs to the same dialog.
    std::vector<int> opened;
    std::vector<QUrl> folders;
    std::vector<QUrl> proposed;
    std::vector<QString> titles;
    std::vector<QString> acceptLabels;
};

// A dialog with FileDialog's interface whose answer the test sets, so that the service's own
// handling is what is tested, not the toolkit's stand-in dialog.
const QByteArray kScriptedDialog = R"(
import QtQuick
QtObject {
    property int fileMode
    property url currentFolder
    property var nameFilters
    property url selectedFile
    property var parentWindow
    property bool visible: false
    signal accepted()
    signal rejected()
    function open() { visible = true }
    function accept() { accepted() }
    function reject() { rejected() }
}
)";

TEST(QuickFileDialogServiceTest, AcceptedDialogAnswersTheChosenPath)
{
    QQmlEngine engine;
    QuickFileDialogService service(engine, nullptr, nullptr, kScriptedDialog);
    QTemporaryDir dir;
    // The same file answers both calls. Saving therefore returns chosen.png although export.txt
    // was proposed, which shows that the answer counts and not the proposal.
    DialogAnswerer answerer(service, dir.filePath("chosen.png"));

    EXPECT_EQ(awaitTask(service.openImage(dir.path())), dir.filePath("chosen.png"));
    EXPECT_EQ(awaitTask(service.saveFile(dir.path(), "export.txt")), dir.filePath("chosen.png"));
    ASSERT_EQ(answerer.opened.size(), 2u);
    EXPECT_EQ(answerer.opened[0], 0) << "open mode";
    EXPECT_EQ(answerer.opened[1], 2) << "save mode";
    EXPECT_EQ(answerer.folders[0], QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(answerer.proposed[0], QUrl()) << "nothing proposed when opening";
    EXPECT_EQ(answerer.proposed[1], QUrl::fromLocalFile(dir.filePath("export.txt")));
}

TEST(QuickFileDialogServiceTest, WithoutAWindowTheDialogCountsAsCancelled)
{
    QQmlEngine engine;
    QuickFileDialogService service(engine, nullptr);
    // This path would come back if a dialog were opened and accepted, so an empty result cannot
    // come from the answerer.
    DialogAnswerer answerer(service, QStringLiteral("/never"));
    EXPECT_EQ(awaitTask(service.openFile(QDir::tempPath())), std::nullopt);
    EXPECT_TRUE(answerer.opened.empty());
}

// The toolkit's own dialog, shown in a window and cancelled.
TEST(QuickFileDialogServiceTest, RejectedDialogAnswersNothing)
{
    QQmlEngine engine;
    QQuickWindow window;
    window.show();
    QuickFileDialogService service(engine, nullptr); // finds the shown window itself
    DialogAnswerer answerer(service, std::nullopt);
    EXPECT_EQ(awaitTask(service.openFile(QDir::tempPath())), std::nullopt);
    EXPECT_EQ(answerer.opened.size(), 1u);
}

// The toolkit's own save dialog says what it is for, says Save on its button, and opens where
// something is: a proposed folder that does not exist (a fresh account's downloads) gives way to
// its nearest existing parent.
TEST(QuickFileDialogServiceTest, TheSaveDialogIsTitledSaysSaveAndOpensInAFolderThatExists)
{
    QQmlEngine engine;
    QQuickWindow window;
    window.show();
    QuickFileDialogService service(engine, nullptr);
    QTemporaryDir dir;
    DialogAnswerer answerer(service, std::nullopt);
    // None of the three levels exists, so the search for a folder has to climb up to the temporary
    // directory itself.
    const QString missing = dir.filePath(QStringLiteral("Downloads/not/there"));
    EXPECT_EQ(
        awaitTask(service.saveFileTitled(missing, QStringLiteral("a.diag"), QStringLiteral("导出诊断日志"))),
        std::nullopt);
    EXPECT_EQ(awaitTask(service.saveFile(dir.path(), QStringLiteral("b.txt"))), std::nullopt);
    ASSERT_EQ(answerer.opened.size(), 2u);
    EXPECT_EQ(answerer.folders[0], QUrl::fromLocalFile(dir.path()))
        << answerer.folders[0].toString().toStdString();
    // The proposed file moves along to the folder that was found instead of staying below the
    // missing one.
    EXPECT_EQ(answerer.proposed[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.diag"))));
    EXPECT_EQ(answerer.titles[0], QStringLiteral("导出诊断日志"));
    EXPECT_EQ(answerer.titles[1], QStringLiteral("Save")) << "untitled callers get the catalogue's word";
    EXPECT_EQ(answerer.acceptLabels[0], QStringLiteral("Save"));
    // An empty path has no parent to climb to, so the home directory is used.
    EXPECT_EQ(QuickFileDialogService::existingFolder(QString()), QDir::homePath());
    EXPECT_EQ(QuickFileDialogService::existingFolder(dir.path()), dir.path());
    EXPECT_EQ(QuickFileDialogService::existingFolder(dir.filePath(QStringLiteral("a/b/c"))), dir.path());
}

// A full path typed into the toolkit's own save dialog is where the file goes; a name typed
// there, or a file picked in the list, is taken in the dialog's folder.
TEST(QuickFileDialogServiceTest, AFullPathTypedIntoTheSaveDialogIsTakenAsTyped)
{
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    QuickFileDialogService service(engine, nullptr);
    QTemporaryDir dir;
    // Only the folder is created; the file typed below does not exist yet.
    QDir().mkpath(dir.filePath(QStringLiteral("typed")));
    const QString typed = dir.filePath(QStringLiteral("typed/elsewhere.diag"));
    QObject::connect(&service, &QuickFileDialogService::dialogOpened, &service, [&](QObject* dialog) {
        // The dialog is captured by value because the outer handler has returned by the time the
        // timer fires.
        QTimer::singleShot(0, dialog, [&, dialog] {
            QObject* field = nullptr;
            // The text field belongs to the toolkit's dialog and can be reached only by its object
            // name within the window. If it is not found, the dialog is accepted with the proposed
            // a.diag, and the comparison at the end fails.
            for (QObject* each : window.findChildren<QObject*>())
                if (each->objectName() == QLatin1String("fileNameTextField"))
                    field = each;
            if (field) {
                field->setProperty("text", typed);
                // Setting the text from code does not count as finished editing, so the signal is
                // sent by hand, as if the user had left the field.
                QMetaObject::invokeMethod(field, "editingFinished");
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
    });
    EXPECT_EQ(
        awaitTask(service.saveFile(dir.path(), QStringLiteral("a.diag"))), std::optional<QString>(typed));

    struct Case {
        const char* name;
        QString selected;
        std::optional<QString> chosen;
    };
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/u/Downloads"));
    // What is typed arrives appended to the folder and a slash. An absolute path therefore shows
    // as a double slash, as in Downloads//tmp/c.diag, and one below home as a ~ right after the
    // folder; in both cases the folder in front is dropped.
    const Case cases[] = {
        {"a picked file", QStringLiteral("file:///home/u/Downloads/a.diag"),
            QStringLiteral("/home/u/Downloads/a.diag")},
        {"a typed name", QStringLiteral("/home/u/Downloads/b.diag"),
            QStringLiteral("/home/u/Downloads/b.diag")},
        {"a typed full path", QStringLiteral("/home/u/Downloads//tmp/c.diag"), QStringLiteral("/tmp/c.diag")},
        {"a typed home path", QStringLiteral("/home/u/Downloads/~/d.diag"),
            QDir::home().filePath(QStringLiteral("d.diag"))},
        {"nothing", QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickFileDialogService::chosenPath(folder, QUrl(c.selected)), c.chosen) << c.name;
}

} // namespace
} // namespace quenzit

// These tests create windows, which need a QGuiApplication, and it has to exist before the first
// test runs.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
