/*
 * Drives the file dialog service without a user. DialogAnswerer listens for the service's
 * dialogOpened signal, records how the dialog was set up and then accepts or rejects it from the
 * event loop, while awaitTask waits for the service's result. One test uses a scripted QML dialog,
 * another the toolkit's dialog in a shown window, and a third has no window, so no dialog opens. A
 * QGuiApplication has to exist before these objects, which is why main() is written out here.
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
    // An empty answer rejects the dialog; a path accepts it with that file. The slot writes into
    // this object but is tied to the service, so the answerer has to live as long as the service
    // may open dialogs.
    DialogAnswerer(QuickFileDialogService& service, std::optional<QString> answer)
    {
        QObject::connect(
            &service, &QuickFileDialogService::dialogOpened, &service, [this, answer](QObject* dialog) {
                // These are read now because accepting overwrites selectedFile and with it the
                // service's proposal.
                opened.push_back(dialog->property("fileMode").toInt());
                folders.push_back(dialog->property("currentFolder").toUrl());
                proposed.push_back(dialog->property("selectedFile").toUrl());
                // Waits for the event loop so the answer does not arrive while dialogOpened is
                // still being emitted; with the dialog as context, the timer is dropped if the
                // dialog goes first.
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

    // The three lists grow together, so the same index describes the same dialog.
    std::vector<int> opened;
    std::vector<QUrl> folders;
    std::vector<QUrl> proposed;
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
    DialogAnswerer answerer(service, dir.filePath("chosen.png"));

    EXPECT_EQ(awaitTask(service.openImage(dir.path())), dir.filePath("chosen.png"));
    // The proposal is export.txt but the dialog answers chosen.png, so the result must come from
    // the accepted dialog.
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

} // namespace
} // namespace quenzit

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
