// Qt's own file dialogs (no desktop portal here) stay up until the user
// answers them: a click on the window behind neither closes them as a
// silent cancel nor reaches what lies under it, and an export asked for
// is written or its failure told.
#include "tests/shell/shell_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A click on the sidebar's Dashboard row, outside any dialog.
void clickTheSidebar(const ShellHarness& shell) {
    QQuickItem* row = shell.findText(QStringLiteral("Dashboard"));
    ASSERT_TRUE(row);
    shell.click(row);
}

QString screenShown(const ShellHarness& shell) {
    return shell.nav()->property("screen").toString();
}

struct Way {
    const char* name;
    const char* view;
    const char* dialog;
    std::function<void(const ShellHarness&)> open;
};

void expectItStaysUp(const Way& way) {
    SCOPED_TRACE(way.name);
    ShellHarness shell({});
    way.open(shell);
    QQuickItem* view = shell.find(QString::fromLatin1(way.view));
    ASSERT_TRUE(view);
    // Gone with its view, should a click reach the sidebar.
    QPointer<QObject> dialog = view->findChild<QObject*>(QString::fromLatin1(way.dialog));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->property("visible").toBool());
    const QString screen = screenShown(shell);
    const bool sheetOpen = shell.nav()->property("sheetOpen").toBool();

    clickTheSidebar(shell);
    EXPECT_EQ(screenShown(shell), screen) << "the click reached the sidebar";
    EXPECT_EQ(shell.nav()->property("sheetOpen").toBool(), sheetOpen);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool()) << "closed by a click outside";

    // Its own Cancel still closes it.
    QMetaObject::invokeMethod(dialog, "reject");
    shell.settle();
    EXPECT_FALSE(dialog->property("visible").toBool());
}

} // namespace

TEST(FileDialogs, TheExportAndImportDialogsStayUpWhenTheWindowBehindIsClicked) {
    expectItStaysUp({"export", "registerView", "saveFileDialog", [](const ShellHarness& shell) {
                         shell.click(shell.findText(QStringLiteral("Transactions")));
                         shell.click(shell.find(QStringLiteral("exportKey")));
                     }});
    expectItStaysUp({"import", "importView", "openFileDialog", [](const ShellHarness& shell) {
                         shell.click(shell.find(QStringLiteral("importKey")));
                         shell.click(shell.find(QStringLiteral("chooseKey")));
                     }});
}

namespace {

// Qt's own save dialog of the Transactions screen, opened in the test's
// folder.
QObject* openTheExportDialog(const ShellHarness& shell) {
    shell.click(shell.findText(QStringLiteral("Transactions")));
    QQuickItem* view = shell.find(QStringLiteral("registerView"));
    if (!view) return nullptr;
    QObject* chooser = view->property("chooser").value<QObject*>();
    if (!chooser) return nullptr;
    chooser->setProperty("folder", shell.folder.path());
    shell.click(shell.find(QStringLiteral("exportKey")));
    QObject* dialog = view->findChild<QObject*>(QStringLiteral("saveFileDialog"));
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
}

// Names the file in the dialog and presses its Save key.
void answer(const ShellHarness& shell, const QString& name) {
    QQuickItem* field = shell.find(QStringLiteral("fileNameTextField"));
    ASSERT_TRUE(field);
    shell.click(field);
    shell.key(Qt::Key_A, Qt::ControlModifier);
    shell.type(name);
    shell.click(shell.findText(QStringLiteral("Save")));
}

} // namespace

// The user tries the Theme menu and the zoom keys behind the dialog, which
// used to build the window anew and take the dialog with it; the answer
// given afterwards is carried out: the file written, or why not told.
TEST(FileDialogs, AnExportIsWrittenOrItsFailureToldAfterTheMenusWereTriedBehindItsDialog) {
    struct Row {
        const char* name;
        const char* typed;
        // Lays the folder out before the export.
        std::function<void(const QDir&)> before;
        // Answers the question before a file is replaced, when asked.
        bool replace;
        std::function<void(const ShellHarness&)> expect;
    };
    const Row rows[] = {
        {"a new file", "answered", nullptr, false,
         [](const ShellHarness& shell) {
             QFile written(shell.folder.filePath(QStringLiteral("answered.csv")));
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             EXPECT_TRUE(written.readAll().startsWith("Date,Account,Payee,Category,Amount"));
             EXPECT_EQ(shell.store->status(), "Saved answered.csv.");
         }},
        // Nothing can be renamed over a folder that holds something, whoever
        // runs the test.
        {"a folder in the way", "blocked",
         [](const QDir& folder) { ASSERT_TRUE(folder.mkpath("blocked.csv/in the way")); }, true,
         [](const ShellHarness& shell) {
             const QString status = shell.store->status();
             EXPECT_TRUE(status.startsWith("Could not save: ")) << status.toStdString();
             EXPECT_GT(status.size(), QStringLiteral("Could not save: ").size());
             EXPECT_TRUE(QDir(shell.folder.filePath("blocked.csv/in the way")).exists());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellHarness shell({});
        if (row.before) row.before(QDir(shell.folder.path()));
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        ASSERT_TRUE(openTheExportDialog(shell));
        const QString look = shell.settings->stringValue("look", "studio");

        // F10 opens the first menu, the arrows move on to Theme.
        shell.key(Qt::Key_F10);
        shell.key(Qt::Key_Right);
        shell.key(Qt::Key_Right);
        if (QQuickItem* ice = shell.findText(QStringLiteral("Ice Blue"))) shell.click(ice);
        shell.key(Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(shell.settings->stringValue("look", "studio"), look);

        answer(shell, QString::fromLatin1(row.typed));
        if (row.replace) shell.click(shell.find(QStringLiteral("replaceKey")));
        EXPECT_FALSE(shell.find(QStringLiteral("replaceTitle")));
        row.expect(shell);
    }
}

// Should the window be built anew while the dialog shows (its look changed
// elsewhere), the dialog goes with the screen that held it: the user is
// told that nothing was saved rather than left to believe it was.
TEST(FileDialogs, AnExportWhoseDialogGoesWithItsScreenSaysNothingWasSaved) {
    ShellHarness shell({});
    ASSERT_TRUE(openTheExportDialog(shell));
    const QPointer<QQuickItem> rootView = shell.rootView();
    shell.settings->setValue(QStringLiteral("look"), QStringLiteral("ice"));
    shell.settle();
    ASSERT_FALSE(rootView) << "the window was not built anew";

    EXPECT_EQ(shell.store->status(),
              "Could not save: the save dialog closed before it was answered.");
    EXPECT_TRUE(QDir(shell.folder.path()).entryList({"*.csv"}, QDir::Files).isEmpty());
}

namespace {

QQuickItem* focused(const ShellHarness& shell) {
    return shell.window()->activeFocusItem();
}

// Qt's own save dialog of the Transactions screen, opened in the test's
// folder from the keyboard: Return on the Export key.
QObject* exportFromTheKeyboard(const ShellHarness& shell) {
    shell.click(shell.findText(QStringLiteral("Transactions")));
    QQuickItem* view = shell.find(QStringLiteral("registerView"));
    if (!view) return nullptr;
    QObject* chooser = view->property("chooser").value<QObject*>();
    QQuickItem* key = shell.find(QStringLiteral("exportKey"));
    if (!chooser || !key) return nullptr;
    chooser->setProperty("folder", shell.folder.path());
    key->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Return);
    QObject* dialog = view->findChild<QObject*>(QStringLiteral("saveFileDialog"));
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
}

// Tab until the dialog's key with that caption has the keyboard and wears
// the ring.
bool tabToKey(const ShellHarness& shell, const QString& caption) {
    for (int i = 0; i < 20; ++i) {
        QQuickItem* item = focused(shell);
        if (item && item->inherits("QQuickButton") && item->property("text") == caption &&
            item->property("visualFocus").toBool())
            return true;
        shell.key(Qt::Key_Tab);
    }
    return false;
}

} // namespace

// Qt's own save dialog from the keyboard alone: the name field has the
// keyboard as it opens; Return there, or on the key with the ring, does
// what that key does; and an answer that writes nothing says why on the
// Transactions screen, where the user asked for it, as well as in the
// status line.
TEST(FileDialogs, TheExportDialogTakesReturnAndAFailureIsToldWhereTheExportWasAsked) {
    struct Row {
        const char* name;
        // Typed into the name field; "%1" stands for the test's folder.
        const char* typed;
        // The dialog's key that Tab brings the ring to before Return; none
        // for Return in the name field.
        const char* ringOn;
        const char* written; // the file there afterwards, or none
        const char* status;
        const char* problem; // on the Transactions screen
    };
    const Row rows[] = {
        {"Return in the name field", "answered", nullptr, "answered.csv", "Saved answered.csv.",
         ""},
        {"Return on Save", "answered", "Save", "answered.csv", "Saved answered.csv.", ""},
        {"Return on Cancel", "answered", "Cancel", nullptr, "", ""},
        {"a whole path", "%1/sub/answered", nullptr, "sub/answered.csv", "Saved answered.csv.", ""},
        {"a folder that is not there", "%1/not there/answered", nullptr, nullptr,
         "Could not save: No such file or directory", "Could not save: No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellHarness shell({});
        ASSERT_TRUE(QDir(shell.folder.path()).mkpath(QStringLiteral("sub")));
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        QObject* dialog = exportFromTheKeyboard(shell);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(focused(shell));
        EXPECT_EQ(focused(shell)->objectName(), "fileNameTextField");

        shell.key(Qt::Key_A, Qt::ControlModifier);
        shell.type(QString::fromUtf8(row.typed).replace(QStringLiteral("%1"), shell.folder.path()));
        const bool ringed = !row.ringOn || tabToKey(shell, QString::fromLatin1(row.ringOn));
        ASSERT_TRUE(ringed) << "Tab never brought the ring to " << row.ringOn;
        shell.key(Qt::Key_Return);
        shell.settle();

        EXPECT_FALSE(dialog->property("visible").toBool());
        QStringList files;
        QDirIterator csv(shell.folder.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
        while (csv.hasNext())
            files << QDir(shell.folder.path()).relativeFilePath(csv.next());
        EXPECT_EQ(files, row.written ? QStringList{row.written} : QStringList{});
        EXPECT_EQ(shell.store->status(), row.status);
        QQuickItem* problem = shell.find(QStringLiteral("exportProblem"), false);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->property("text").toString(), row.problem);
        EXPECT_EQ(problem->isVisible(), *row.problem != '\0');
    }
}

// The question before an existing file is replaced opens with the ring on
// its Cancel: Return keeps the file; the ring moved to Replace, Return
// replaces it.
TEST(FileDialogs, TheReplaceQuestionStartsOnCancelAndReturnPressesTheKeyWithTheRing) {
    struct Row {
        const char* name;
        int tabs;           // before Return
        const char* ringOn; // the question's key with the ring at Return
        const char* starts; // what the file then starts with
        const char* status;
    };
    const Row rows[] = {
        {"Return", 0, "replaceCancelKey", "old", ""},
        {"Tab, Return", 1, "replaceKey", "Date,Account,Payee,Category,Amount", "Saved kept.csv."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellHarness shell({});
        const QString path = shell.folder.filePath(QStringLiteral("kept.csv"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        ASSERT_TRUE(exportFromTheKeyboard(shell));
        shell.key(Qt::Key_A, Qt::ControlModifier);
        shell.type(QStringLiteral("kept"));
        shell.key(Qt::Key_Return);
        ASSERT_TRUE(shell.find(QStringLiteral("replaceTitle")));

        for (int i = 0; i < row.tabs; ++i)
            shell.key(Qt::Key_Tab);
        ASSERT_TRUE(focused(shell));
        EXPECT_EQ(focused(shell)->objectName(), row.ringOn);
        shell.key(Qt::Key_Return);
        EXPECT_FALSE(shell.find(QStringLiteral("replaceTitle")));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(row.starts));
        EXPECT_EQ(shell.store->status(), row.status);
    }
}

// A whole path typed into Qt's own save dialog counts only until a file
// picked in its list takes the field's place.
TEST(FileDialogs, AFilePickedInTheListAfterAWholePathWasTypedIsTheOneSaved) {
    ShellHarness shell({});
    ASSERT_TRUE(QDir(shell.folder.path()).mkpath(QStringLiteral("sub")));
    {
        QFile picked(shell.folder.filePath(QStringLiteral("picked.csv")));
        ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
        picked.write("old");
    }
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    ASSERT_TRUE(exportFromTheKeyboard(shell));
    shell.key(Qt::Key_A, Qt::ControlModifier);
    shell.type(shell.folder.filePath(QStringLiteral("sub/typed")));
    shell.click(shell.findText(QStringLiteral("picked.csv")));
    // Back in the name field, and out again by the Save key.
    shell.click(shell.find(QStringLiteral("fileNameTextField")));
    shell.click(shell.findText(QStringLiteral("Save")));

    QQuickItem* question = shell.find(QStringLiteral("replaceTitle"));
    ASSERT_TRUE(question) << "no question before picked.csv is replaced";
    EXPECT_TRUE(question->property("text").toString().contains("picked.csv"));
    EXPECT_FALSE(QFile::exists(shell.folder.filePath(QStringLiteral("sub/typed.csv"))));
}
