// The menu bar of the real window: its menus are the kit's, each entry
// shows its key equivalent, Quit asks the engine to quit, and one click
// opens a menu after another was closed with Escape.
#include "appearance/modality.h"
#include "shell/helpwindow.h"
#include "tests/shell/shell_harness.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

QQuickItem* childNamed(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = childNamed(child, name)) return found;
    return nullptr;
}

QQuickItem* entryIn(QQuickItem* item, const QString& title) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->inherits("QQuickMenuItem") && item->property("text").toString() == title) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = entryIn(child, title)) return found;
    return nullptr;
}

// The entry of an open menu with that text.
QQuickItem* entry(const ShellHarness& shell, const QString& title) {
    return entryIn(shell.window()->contentItem(), title);
}

QString keysOf(QQuickItem* menuEntry) {
    QQuickItem* keys = childNamed(menuEntry, QStringLiteral("shortcutText"));
    return keys && keys->isVisible() ? keys->property("text").toString() : QString();
}

// Moves the pointer onto the item, as a hand on the mouse would, and
// clicks it.
void pointAndClick(const ShellHarness& shell, QQuickItem* item) {
    ASSERT_TRUE(item);
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(shell.window(), centre);
    shell.settle();
    QTest::mouseClick(shell.window(), Qt::LeftButton, Qt::NoModifier, centre);
    shell.settle();
}

bool menuOpen(const ShellHarness& shell, const QString& entryTitle) {
    QQuickItem* item = entry(shell, entryTitle);
    return item && item->isVisible();
}

TEST(Menus, EveryEntryShowsItsKeyEquivalent) {
    ShellHarness shell({});
    struct Row {
        const char* menu;
        const char* entry;
        const char* keys;
    };
    for (const Row& row :
         {Row{"VLQ Tillora", "Quit VLQ Tillora", "Ctrl+Q"},
          Row{"VLQ Tillora", "About VLQ Tillora", ""}, Row{"View", "Zoom In", "Ctrl++"},
          Row{"View", "Zoom Out", "Ctrl+-"}, Row{"View", "Actual Size (100%)", "Ctrl+0"},
          Row{"Help", "VLQ Tillora Help", "Ctrl+?"}, Row{"Help", "Velquist Website", ""}}) {
        SCOPED_TRACE(row.entry);
        pointAndClick(shell, shell.menuTitle(row.menu));
        QQuickItem* item = entry(shell, row.entry);
        ASSERT_TRUE(item);
        EXPECT_EQ(keysOf(item), row.keys);
        // The kit's entry, with its plain-text label.
        EXPECT_TRUE(QByteArray(item->metaObject()->className()).startsWith("VQMenuItem"));
        shell.key(Qt::Key_Escape);
    }
}

TEST(Menus, OneClickOpensTheNextMenuAfterEscape) {
    ShellHarness shell({});
    QQuickItem* view = shell.menuTitle("View");
    QQuickItem* theme = shell.menuTitle("Theme");
    ASSERT_TRUE(view && theme);

    // Escape with the pointer still on the title, then one click elsewhere.
    pointAndClick(shell, view);
    ASSERT_TRUE(menuOpen(shell, "Zoom In"));
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(menuOpen(shell, "Zoom In"));
    pointAndClick(shell, theme);
    EXPECT_TRUE(menuOpen(shell, "Carbon")) << "one click opens the Theme menu";
    shell.key(Qt::Key_Escape);

    // A click on the open menu's title closes it; the next click opens.
    pointAndClick(shell, view);
    ASSERT_TRUE(menuOpen(shell, "Zoom In"));
    pointAndClick(shell, view);
    EXPECT_FALSE(menuOpen(shell, "Zoom In"));
    pointAndClick(shell, theme);
    EXPECT_TRUE(menuOpen(shell, "Carbon"));
    shell.key(Qt::Key_Escape);
}

// The mark follows the look chosen: to another one and back, and it stays
// on a look chosen again; a window that starts in a look other than the
// default marks that one.
TEST(Menus, TheThemeMenuMarksTheCurrentLookAndKeepsTheMark) {
    // Which entries of the Theme menu are marked, the menu opened for it.
    const auto marked = [](const ShellHarness& shell) {
        pointAndClick(shell, shell.menuTitle("Theme"));
        QStringList titles;
        for (const char* title : {"Studio", "Carbon"}) {
            QQuickItem* item = entry(shell, title);
            if (!item) return QStringList{QStringLiteral("no entry ") + title};
            if (item->property("marked").toBool()) titles << title;
        }
        shell.key(Qt::Key_Escape);
        return titles;
    };
    // Absent from the user defaults, the look stored reads as this.
    const QString none = QStringLiteral("(none)");
    {
        ShellHarness shell({});
        EXPECT_EQ(marked(shell), QStringList{"Studio"});
        for (const char* look : {"Carbon", "Carbon", "Studio"}) {
            SCOPED_TRACE(look);
            pointAndClick(shell, shell.menuTitle("Theme"));
            pointAndClick(shell, entry(shell, look));
            EXPECT_EQ(shell.settings->stringValue("look", none), QString(look).toLower());
            EXPECT_EQ(marked(shell), QStringList{look});
        }
    }
    ShellHarness carbon({.look = QStringLiteral("carbon")});
    EXPECT_EQ(marked(carbon), QStringList{"Carbon"});
}

TEST(Menus, QuitAsksTheEngineToQuit) {
    ShellHarness shell({});
    // Heard here, not acted on: the tests' own process goes on.
    QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
    QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);
    shell.chooseMenuItem("VLQ Tillora", "Quit VLQ Tillora");
    EXPECT_EQ(quit.count(), 1);
    // Ctrl+Q does the same from anywhere in the window.
    shell.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 2);
}

TEST(Menus, TheKeyEquivalentsActBeforeAnyMenuOpensAndWhileASheetIsUp) {
    // The menus make their entries only when first opened; their keys are
    // the window's from the start.
    ShellHarness shell({});
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
    QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);
    const auto zoom = [&] { return shell.settings->value("vlq.zoom", 1.0).toDouble(); };

    shell.key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(zoom(), 1.0);
    shell.key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoom(), 1.0);
    shell.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);

    // A sheet over the page leaves the window's keys acting, as the menu bar
    // above it stays usable.
    shell.click(shell.find("helpKey"));
    ASSERT_TRUE(shell.nav()->property("sheetOpen").toBool());
    shell.key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(zoom(), 1.0);
    shell.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 2);
}

TEST(Menus, NoTitleLooksChosenUntilThePointerComesToIt) {
    // The window appears under a pointer resting at its top-left corner,
    // on the first title.
    ShellHarness shell({});
    QQuickItem* first = shell.menuTitle("VLQ Tillora");
    QQuickItem* view = shell.menuTitle("View");
    ASSERT_TRUE(first && view);
    const auto looks = [&](QQuickItem* title) {
        const QImage picture = shell.grab();
        return picture.pixel(title->mapToScene(QPointF(3, title->height() / 2)).toPoint());
    };
    EXPECT_FALSE(first->property("highlighted").toBool());
    EXPECT_EQ(looks(first), looks(view)) << "the first title looks like the others";

    // A hand that moves onto a title lights it up.
    QTest::mouseMove(shell.window(), view->mapToScene(QPointF(4, 4)).toPoint());
    shell.settle();
    QTest::mouseMove(shell.window(),
                     first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
    shell.settle();
    EXPECT_TRUE(first->property("highlighted").toBool());
    EXPECT_NE(looks(first), looks(view));
}

TEST(Menus, F10AndEachTitlesLetterOpenTheMenusFromTheKeyboard) {
    ShellHarness shell({});
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));

    // F10 opens the first menu.
    shell.key(Qt::Key_F10);
    EXPECT_TRUE(menuOpen(shell, "About VLQ Tillora"));
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(menuOpen(shell, "About VLQ Tillora"));

    // Alt and a title's underlined letter open that title's menu.
    struct Row {
        const char* title;
        Qt::Key key;
        const char* entry;
    };
    for (const Row& row :
         {Row{"VLQ Tillora", Qt::Key_T, "Quit VLQ Tillora"}, Row{"View", Qt::Key_V, "Zoom In"},
          Row{"Theme", Qt::Key_E, "Carbon"}, Row{"Help", Qt::Key_H, "Velquist Website"}}) {
        SCOPED_TRACE(row.title);
        shell.key(row.key, Qt::AltModifier);
        EXPECT_TRUE(menuOpen(shell, row.entry));
        shell.key(Qt::Key_Escape);
        EXPECT_FALSE(menuOpen(shell, row.entry));
    }

    // The arrows and Return choose in a menu opened so: the first entry of
    // View is Zoom In.
    shell.key(Qt::Key_V, Qt::AltModifier);
    shell.key(Qt::Key_Down);
    shell.key(Qt::Key_Return);
    EXPECT_GT(shell.settings->value("vlq.zoom", 1.0).toDouble(), 1.0);
}

// Up first, with no entry highlighted, goes to the last entry that can be
// chosen (past a closing separator); Down and Up go on from there and
// Return chooses.
TEST(Menus, UpFirstGoesToTheLastEntryAndTheKeysGoOnFromThere) {
    ShellHarness shell({});
    QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
    QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    const auto highlighted = [&](const QString& title) {
        QQuickItem* item = entry(shell, title);
        return item && item->property("highlighted").toBool();
    };
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* last;
        const char* beforeLast;
    };
    for (const Row& row :
         {Row{Qt::Key_F10, Qt::NoModifier, "Quit VLQ Tillora", "About VLQ Tillora"},
          Row{Qt::Key_H, Qt::AltModifier, "Velquist Website", "VLQ Tillora Help"},
          Row{Qt::Key_V, Qt::AltModifier, "Zoom Level", "Actual Size (100%)"}}) {
        SCOPED_TRACE(row.last);
        shell.key(row.key, row.modifiers);
        ASSERT_TRUE(menuOpen(shell, row.beforeLast));
        shell.key(Qt::Key_Up);
        EXPECT_TRUE(highlighted(row.last));
        shell.key(Qt::Key_Up);
        EXPECT_TRUE(highlighted(row.beforeLast));
        shell.key(Qt::Key_Down);
        EXPECT_TRUE(highlighted(row.last));
        shell.key(Qt::Key_Escape);
        EXPECT_FALSE(menuOpen(shell, row.beforeLast));
    }
    shell.key(Qt::Key_F10);
    shell.key(Qt::Key_Up);
    shell.key(Qt::Key_Return);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(menuOpen(shell, "Quit VLQ Tillora"));
}

// The open top-level window with that title.
QQuickWindow* windowTitled(const QString& title) {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->title() == title) return qobject_cast<QQuickWindow*>(w);
    return nullptr;
}

TEST(Menus, CtrlQQuitsFromTheHelpWindowAndTheAboutBoxAndEscapeClosesBoth) {
    ShellHarness shell({});
    QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
    QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);

    TLHelpWindow::show(0);
    QQuickWindow* help = TLHelpWindow::window();
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1) << "from the help window";
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); })) << "Escape on the help window";

    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.chooseMenuItem("VLQ Tillora", "About VLQ Tillora");
    QQuickWindow* about = windowTitled("About VLQ Tillora");
    ASSERT_TRUE(about);
    about->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 2) << "from the About box";
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about->isVisible(); })) << "Escape on the About box";
}

// The modal dialogs and notices of the window, each brought up as the user
// meets it.
struct Modal {
    const char* name;
    std::function<void(ShellHarness::Options&)> start;
    std::function<void(ShellHarness&)> open;
    // It shows now.
    std::function<bool(const ShellHarness&)> shows;
};

QObject* dialogIn(const ShellHarness& shell, const char* view, const char* dialog) {
    QQuickItem* holder = shell.find(QString::fromLatin1(view));
    return holder ? holder->findChild<QObject*>(QString::fromLatin1(dialog)) : nullptr;
}

// Qt's own save dialog, opened in the test's folder.
void openTheExportDialog(const ShellHarness& shell) {
    shell.click(shell.findText(QStringLiteral("Transactions")));
    QQuickItem* view = shell.find(QStringLiteral("registerView"));
    ASSERT_TRUE(view);
    QObject* chooser = view->property("chooser").value<QObject*>();
    ASSERT_TRUE(chooser);
    chooser->setProperty("folder", shell.folder.path());
    shell.click(shell.find(QStringLiteral("exportKey")));
}

const std::vector<Modal>& modals() {
    static const std::vector<Modal> all{
        {"Qt's own export dialog", nullptr, openTheExportDialog,
         [](const ShellHarness& shell) {
             QObject* dialog = dialogIn(shell, "registerView", "saveFileDialog");
             return dialog && dialog->property("visible").toBool();
         }},
        {"Qt's own import dialog", nullptr,
         [](const ShellHarness& shell) {
             shell.click(shell.find(QStringLiteral("importKey")));
             shell.click(shell.find(QStringLiteral("chooseKey")));
         },
         [](const ShellHarness& shell) {
             QObject* dialog = dialogIn(shell, "importView", "openFileDialog");
             return dialog && dialog->property("visible").toBool();
         }},
        {"the question before an export replaces a file", nullptr,
         [](const ShellHarness& shell) {
             QFile existing(shell.folder.filePath(QStringLiteral("existing.csv")));
             ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
             existing.close();
             openTheExportDialog(shell);
             shell.click(shell.find(QStringLiteral("fileNameTextField")));
             shell.key(Qt::Key_A, Qt::ControlModifier);
             shell.type(QStringLiteral("existing.csv"));
             shell.click(shell.findText(QStringLiteral("Save")));
         },
         [](const ShellHarness& shell) { return shell.find(QStringLiteral("replaceTitle")); }},
        {"the notice that the damaged money file was set aside",
         [](ShellHarness::Options& options) {
             options.beforeStore = [](const QString& appFolder) {
                 QFile file(appFolder + "/tillora.json");
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 file.write("{ this is not a money file");
             };
         },
         nullptr,
         [](const ShellHarness& shell) { return shell.find(QStringLiteral("setAsideText")); }},
        {"the owner check's question", nullptr,
         [](ShellHarness& shell) {
             shell.lock.ask("Switch the privacy lock on", "Password: ", false, false,
                            [](std::optional<QString>) {});
             shell.settle();
         },
         [](const ShellHarness& shell) { return shell.find(QStringLiteral("secretField")); }},
    };
    return all;
}

// What the user may try behind a modal, and what it would change.
struct Attempt {
    const char* name;
    std::function<void(const ShellHarness&)> act;
};

// Clicks the open menu's entry with that text, should any menu be open.
void chooseIfOpen(const ShellHarness& shell, const QString& title) {
    if (QQuickItem* item = entry(shell, title)) pointAndClick(shell, item);
}

const std::vector<Attempt>& attempts() {
    static const std::vector<Attempt> all{
        // F10 opens the first menu, the arrows move on to Theme.
        {"F10, then Theme and Ice Blue",
         [](const ShellHarness& shell) {
             shell.key(Qt::Key_F10);
             shell.key(Qt::Key_Right);
             shell.key(Qt::Key_Right);
             chooseIfOpen(shell, "Ice Blue");
         }},
        {"Alt+E, then Ice Blue",
         [](const ShellHarness& shell) {
             shell.key(Qt::Key_E, Qt::AltModifier);
             chooseIfOpen(shell, "Ice Blue");
         }},
        {"Alt+V", [](const ShellHarness& shell) { shell.key(Qt::Key_V, Qt::AltModifier); }},
        {"Ctrl+=",
         [](const ShellHarness& shell) { shell.key(Qt::Key_Equal, Qt::ControlModifier); }},
        {"Ctrl++", [](const ShellHarness& shell) { shell.key(Qt::Key_Plus, Qt::ControlModifier); }},
        {"Ctrl+-",
         [](const ShellHarness& shell) { shell.key(Qt::Key_Minus, Qt::ControlModifier); }},
        {"Ctrl+0", [](const ShellHarness& shell) { shell.key(Qt::Key_0, Qt::ControlModifier); }},
        {"F1", [](const ShellHarness& shell) { shell.key(Qt::Key_F1); }},
        {"Ctrl+?",
         [](const ShellHarness& shell) { shell.key(Qt::Key_Question, Qt::ControlModifier); }},
        {"F10, then About",
         [](const ShellHarness& shell) {
             shell.key(Qt::Key_F10);
             chooseIfOpen(shell, "About VLQ Tillora");
         }},
    };
    return all;
}

bool isShowing(QQuickWindow* window) {
    return window && window->isVisible();
}

TEST(Menus, NothingActsBehindAModalDialogOrNoticeButQuit) {
    for (const Modal& modal : modals()) {
        SCOPED_TRACE(modal.name);
        ShellHarness::Options options;
        if (modal.start) modal.start(options);
        ShellHarness shell(options);
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        if (modal.open) modal.open(shell);
        ASSERT_TRUE(modal.shows(shell));
        // Away from 100 %, so that Actual Size would show too.
        shell.settings->setValue("vlq.zoom", 1.25);
        shell.settle();
        if (QQuickWindow* help = TLHelpWindow::window()) help->hide();
        QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
        QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);

        const QPointer<QQuickItem> rootView = shell.rootView();
        const QString look = shell.settings->stringValue("look", "studio");
        const QString screen = shell.nav()->property("screen").toString();
        for (const Attempt& attempt : attempts()) {
            SCOPED_TRACE(attempt.name);
            attempt.act(shell);
            EXPECT_FALSE(menuOpen(shell, "About VLQ Tillora") || menuOpen(shell, "Zoom In") ||
                         menuOpen(shell, "Carbon") || menuOpen(shell, "Velquist Website"))
                << "a menu opened";
            EXPECT_EQ(shell.settings->stringValue("look", "studio"), look);
            EXPECT_TRUE(rootView) << "the window was built anew";
            EXPECT_EQ(shell.settings->value("vlq.zoom", 1.0).toDouble(), 1.25);
            EXPECT_FALSE(isShowing(TLHelpWindow::window())) << "the help window showed";
            EXPECT_FALSE(isShowing(windowTitled("About VLQ Tillora"))) << "the About box showed";
            EXPECT_EQ(shell.nav()->property("screen").toString(), screen);
            EXPECT_TRUE(modal.shows(shell)) << "the modal went";
        }

        // Quitting still quits.
        shell.key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quit.count(), 1);
        EXPECT_TRUE(VQModal::up());
        if (QQuickWindow* about = windowTitled("About VLQ Tillora")) about->close();
    }
    // Every modal that went with its window holds nothing up.
    EXPECT_FALSE(VQModal::up());
}

} // namespace
