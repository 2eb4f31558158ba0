// Qt's own file dialogs (no desktop portal here) stay up until the user
// answers them: a click on the window behind neither closes them as a
// silent cancel nor reaches what lies under it.
#include "tests/shell/shell_harness.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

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
