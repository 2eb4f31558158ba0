// The kit's form controls driven as a user would, offscreen: pickers that
// only report a pick, toggles, text fields, menus and tool tips that never
// read text as markup, and the focus ring that only the keyboard brings.
#include "appearance/kit.h"
#include "appearance/look.h"
#include "tests/appearance/test_support.h"

#include <QKeySequence>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Returns "<missing>" for a null item, so a failed lookup shows up in the expectation's message
// instead of crashing the test.
QString text(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// A null item gives an invalid QColor, which never equals a look's colour, so the comparison fails
// visibly.
QColor colour(QQuickItem* item, const char* property = "color") {
    return item ? item->property(property).value<QColor>() : QColor();
}

// The entry of an open menu (or picker menu) whose text is `title`.
QQuickItem* menuEntry(QObject* menu, const QString& title) {
    // Asks the menu for each index from 0 to count-1 through its itemAt method and returns the
    // first item whose text matches; an index with no item yet is skipped, and no match gives
    // null.
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item && item->property("text").toString() == title) return item;
    }
    return nullptr;
}

QObject* pickerMenu(QQuickItem* picker) {
    // Found by objectName among all of the picker's descendants, not by its type.
    return picker->findChild<QObject*>(QStringLiteral("pickerMenu"));
}

// The control's one focus ring, or null.
QQuickItem* ringOf(QQuickItem* control) {
    // Compares only the start of the class name, because a type declared in QML reports its name
    // with a generated suffix.
    const auto items = control->findChildren<QQuickItem*>();
    for (QQuickItem* item : items)
        if (QByteArray(item->metaObject()->className()).startsWith("VQFocusRing")) return item;
    return nullptr;
}

bool ringShown(QQuickItem* control) {
    QQuickItem* ring = ringOf(control);
    // False both when the control has no ring and when its ring is hidden.
    return ring && ring->isVisible();
}

TEST(ShortcutText, ReadsKeySequencesTextsAndStandardKeys) {
    struct Row {
        QVariant shortcut;
        QString shown;
    };
    // Covers texts that end in the separator character itself (Ctrl++ and Ctrl+-), a QKeySequence,
    // a standard key given as an int and as a double, a null variant and an empty string; the last
    // two must both give empty text.
    for (const Row& row : {
             Row{QStringLiteral("Ctrl++"), QStringLiteral("Ctrl++")},
             Row{QStringLiteral("Ctrl+?"), QStringLiteral("Ctrl+?")},
             Row{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+-")},
             Row{QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+0"))),
                 QStringLiteral("Ctrl+0")},
             Row{int(QKeySequence::Copy), QStringLiteral("Ctrl+C")},
             Row{double(QKeySequence::Copy), QStringLiteral("Ctrl+C")}, // a JavaScript number
             Row{QVariant(), QString()},
             Row{QStringLiteral(""), QString()},
         }) {
        EXPECT_EQ(VQUI::shortcutText(row.shortcut), row.shown)
            << row.shortcut.toString().toStdString();
    }
}

TEST(Picker, ShowsItsIndexAndOnlyReportsWhatTheUserPicks) {
    // The window's properties play the owner: currentIndex is bound to chosen, and the model to
    // looks.
    Scene s(R"(
        property int chosen: 1
        property var looks: ["Studio", "Ice Blue", "<b>Rose</b> Gold"]
        VQPicker {
            objectName: "picker"
            x: 20; y: 20; width: 150
            model: looks
            currentIndex: chosen
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* picker = s.item("picker");
    QSignalSpy activated(picker, SIGNAL(activated(int)));
    EXPECT_EQ(text(s.item("pickerText")), "Ice Blue");

    // Nothing the picker does by itself reports a pick: a new model, an
    // index of -1 or past the end.
    s.window->setProperty("looks", QStringList{"Carbon", "Graphite"});
    // After the swap, index 1 names the second entry of the new model.
    EXPECT_EQ(text(s.item("pickerText")), "Graphite");
    s.window->setProperty("chosen", -1);
    // An index of -1 and an index past the end (7 of 2) both show empty text instead of failing.
    EXPECT_EQ(text(s.item("pickerText")), "");
    s.window->setProperty("chosen", 7);
    EXPECT_EQ(text(s.item("pickerText")), "");
    EXPECT_EQ(activated.count(), 0);

    // The original model comes back with index -1, so when the menu opens no entry should carry
    // the mark.
    s.window->setProperty("looks", QStringList{"Studio", "Ice Blue", "<b>Rose</b> Gold"});
    s.window->setProperty("chosen", -1);
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(picker));
    QObject* menu = pickerMenu(picker);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->property("visible").toBool());
    // Index -1 marks no entry; the markup-like name is shown as written.
    for (const char* title : {"Studio", "Ice Blue", "<b>Rose</b> Gold"}) {
        QQuickItem* entry = menuEntry(menu, title);
        ASSERT_TRUE(entry) << title;
        EXPECT_FALSE(entry->property("marked").toBool()) << title;
    }
    QQuickItem* rose = menuEntry(menu, "<b>Rose</b> Gold");
    QQuickItem* roseText = findItem(rose, QStringLiteral("menuItemText"));
    // The markup-like entry is drawn as plain text, so its tags show as typed.
    EXPECT_EQ(roseText->property("textFormat").toInt(), int(Qt::PlainText));

    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(rose));
    ASSERT_EQ(activated.count(), 1);
    // The signal carries the clicked row's index, 2, and the click also closes the menu.
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(menu->property("visible").toBool());
    // The picker left its index alone: the owner's binding still holds.
    EXPECT_EQ(picker->property("currentIndex").toInt(), -1);
    // Once the owner changes chosen, the binding that was never broken carries the new index and
    // text.
    s.window->setProperty("chosen", 2);
    EXPECT_EQ(picker->property("currentIndex").toInt(), 2);
    EXPECT_EQ(text(s.item("pickerText")), "<b>Rose</b> Gold");
    EXPECT_EQ(s.item("pickerText")->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST(Picker, KeyboardOpensMovesAndPicks) {
    Scene s(R"(
        VQPicker {
            objectName: "picker"
            x: 20; y: 20; width: 150
            model: ["Studio", "Ice Blue", "Rose Gold"]
            currentIndex: 0
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* picker = s.item("picker");
    QSignalSpy activated(picker, SIGNAL(activated(int)));
    // TabFocusReason makes the focus count as keyboard focus, which is what the ring is expected
    // to follow.
    picker->forceActiveFocus(Qt::TabFocusReason);
    // Space opens the menu, and the current entry, Studio at index 0, is the marked one.
    QTest::keyClick(s.window.get(), Qt::Key_Space);
    QObject* menu = pickerMenu(picker);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_TRUE(menuEntry(menu, "Studio")->property("marked").toBool());
    // Two Downs move from Studio, index 0, to Rose Gold, index 2, and Return picks it.
    QTest::keyClick(s.window.get(), Qt::Key_Down);
    QTest::keyClick(s.window.get(), Qt::Key_Down);
    QTest::keyClick(s.window.get(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    // The pick is only reported: the picker's own index stays at 0.
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0);
    // The focus, and its ring, come back to the picker.
    EXPECT_TRUE(picker->hasActiveFocus());
    EXPECT_TRUE(ringShown(picker));

    // Escape closes it and picks nothing.
    QTest::keyClick(s.window.get(), Qt::Key_Down);
    ASSERT_TRUE(menu->property("visible").toBool());
    QTest::keyClick(s.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(activated.count(), 1);
}

// Collects the warnings Qt prints while it lives (a binding loop in the kit
// is only ever reported this way).
class WarningCatcher {
public:
    // Installs collect as the process-wide message handler and puts the previous handler back on
    // destruction. The list is static because the handler is a plain function with no object.
    // Caught messages are not passed on to the previous handler.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::collect); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    static QStringList& caught() {
        static QStringList list;
        return list;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Only warnings and critical messages are kept; debug and info output is ignored.
        if (type == QtWarningMsg || type == QtCriticalMsg) caught().append(message);
    }
    QtMessageHandler previous_;
};

TEST(Picker, OpensOnItsChosenEntryFarDownALongListWithoutWarnings) {
    // Sixty generated entries with index 45, so the chosen entry starts far below the first
    // screenful of the menu.
    Scene s(R"(
        VQPicker {
            objectName: "picker"
            x: 20; y: 20; width: 150
            model: { let names = []; for (let i = 0; i < 60; ++i) names.push("Entry " + i); return names }
            currentIndex: 45
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* picker = s.item("picker");
    // The static list outlives each catcher, so it is cleared before this one starts collecting.
    WarningCatcher::caught().clear();
    WarningCatcher catcher;
    picker->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(s.window.get(), Qt::Key_Space);
    QObject* menu = pickerMenu(picker);
    ASSERT_TRUE(menu->property("visible").toBool());
    QQuickItem* chosen = menuEntry(menu, "Entry 45");
    ASSERT_TRUE(chosen);
    // Opening by keyboard highlights the chosen entry, so arrow keys start from it.
    EXPECT_TRUE(chosen->property("highlighted").toBool());
    // The chosen entry is scrolled into the window, not left below it.
    const QRectF shown = chosen->mapRectToScene(QRectF(0, 0, chosen->width(), chosen->height()));
    // The entry's rectangle, mapped to scene coordinates, must lie between the top and the bottom
    // of the window.
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), s.window->height());
    QTest::keyClick(s.window.get(), Qt::Key_Down);
    // Down moves the highlight from 45 to 46, which shows the highlight and the list agree.
    EXPECT_TRUE(menuEntry(menu, "Entry 46")->property("highlighted").toBool());
    QTest::keyClick(s.window.get(), Qt::Key_Escape);
    // Any warning printed while the menu opened, scrolled or closed fails the test, and the
    // collected messages are printed.
    EXPECT_TRUE(WarningCatcher::caught().isEmpty())
        << WarningCatcher::caught().join('\n').toStdString();
}

TEST(Segmented, ClicksAndArrowsReportTheSegmentAndLightOnlyTheChosenOne) {
    Scene s(R"(
        property int chosen: 0
        VQSegmented {
            objectName: "flow"
            x: 20; y: 20; width: 260
            model: ["All", "Money in", "Money out"]
            currentIndex: chosen
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* flow = s.item("flow");
    QSignalSpy activated(flow, SIGNAL(activated(int)));
    // A segment counts as lit when the "lit" child of segment_i is visible.
    auto lit = [&](int i) {
        return findItem(s.item(qPrintable(QStringLiteral("segment_%1").arg(i))),
                        QStringLiteral("lit"))
            ->isVisible();
    };
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1) || lit(2));
    // Equal widths across the whole control.
    EXPECT_DOUBLE_EQ(s.item("segment_2")->width(), s.item("segment_0")->width());

    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(s.item("segment_2")));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    // A click only reports the segment; the highlight moves only when the owner changes chosen.
    EXPECT_TRUE(lit(0)) << "the owner decides";
    s.window->setProperty("chosen", 2);
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(0));

    flow->forceActiveFocus(Qt::TabFocusReason);
    // Right on the last segment reports nothing, so one Left brings the count to exactly 2,
    // carrying index 1.
    QTest::keyClick(s.window.get(), Qt::Key_Right); // already the last one
    QTest::keyClick(s.window.get(), Qt::Key_Left);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 1);

    s.window->setProperty("chosen", -1);
    // With index -1, no segment is lit.
    EXPECT_FALSE(lit(0) || lit(1) || lit(2));
}

TEST(ToggleAndCheckBox, ClickAndSpaceFlipAndReport) {
    Scene s(R"(
        Column {
            x: 20; y: 20; spacing: 10
            VQToggle { objectName: "toggle"; text: "This month only" }
            VQCheckBox { objectName: "check"; text: "<b>Cleared</b>"; checked: true }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    // Both controls run the same sequence: a click flips the state, Space flips it back, and each
    // flip emits toggled, two in all.
    for (const char* name : {"toggle", "check"}) {
        SCOPED_TRACE(name);
        QQuickItem* control = s.item(name);
        QSignalSpy toggled(control, SIGNAL(toggled()));
        const bool before = control->property("checked").toBool();
        QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(control));
        EXPECT_EQ(control->property("checked").toBool(), !before);
        // Keyboard focus is given explicitly, because the click alone is not what the Space press
        // is meant to test.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window.get(), Qt::Key_Space);
        EXPECT_EQ(control->property("checked").toBool(), before);
        EXPECT_EQ(toggled.count(), 2);
    }
    // The check box's title is not markup: it is as wide as its letters.
    QQuickItem* label = s.item("check")->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(text(label), "<b>Cleared</b>");
}

TEST(ToggleAndCheckBox, WithoutATitleAreAsWideAsTheirIndicator) {
    Scene s(R"(
        Row {
            x: 20; y: 20
            VQToggle { objectName: "toggle" }
            VQCheckBox { objectName: "check" }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    for (const char* name : {"toggle", "check"}) {
        SCOPED_TRACE(name);
        QQuickItem* control = s.item(name);
        auto* indicator = control->property("indicator").value<QQuickItem*>();
        ASSERT_TRUE(indicator);
        // Laid out by a row or anchored to a form's edge, the control takes
        // room for what it draws.
        EXPECT_GE(control->width(), indicator->x() + indicator->width());
    }
}

TEST(TextField, PlainTextReturnAndEditingFinished) {
    Scene s(R"(
        Column {
            x: 20; y: 20; spacing: 10
            VQTextField { objectName: "payee"; width: 200; placeholderText: "<h1>Payee</h1>" }
            VQTextField { objectName: "other"; width: 200 }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* payee = s.item("payee");
    QSignalSpy accepted(payee, SIGNAL(accepted()));
    QSignalSpy finished(payee, SIGNAL(editingFinished()));
    // The placeholder shows its text as written, one line high.
    QQuickItem* placeholder = nullptr;
    // The placeholder has no objectName, so it is found among the field's direct children by its
    // exact text.
    for (QQuickItem* child : payee->childItems())
        if (child->property("text").toString() == QStringLiteral("<h1>Payee</h1>"))
            placeholder = child;
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->property("textFormat").toInt(), int(Qt::PlainText));
    // An h1 read as markup would make the field taller; 30 points bounds it to one line.
    EXPECT_LE(payee->height(), 30);

    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(payee));
    ASSERT_TRUE(payee->hasActiveFocus());
    // Typed one character at a time, so the markup characters arrive as key presses.
    for (const char c : std::string("<b>Shop</b>"))
        QTest::keyClick(s.window.get(), c);
    EXPECT_EQ(text(payee), "<b>Shop</b>");
    EXPECT_FALSE(placeholder->isVisible());
    // Return emits both accepted and editingFinished once.
    QTest::keyClick(s.window.get(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    s.item("other")->forceActiveFocus();
    EXPECT_EQ(accepted.count(), 1);
    // Moving the focus away emits editingFinished again but not accepted, giving 2 against 1.
    EXPECT_EQ(finished.count(), 2) << "losing the focus finishes the editing too";
}

TEST(Menu, ShowsKeyEquivalentsDestructiveEntriesInRedAndPlainText) {
    Scene s(R"(
        property alias menu: menu
        Item {
            VQMenu {
                id: menu
                look: Looks.named("ice")
                VQMenuItem { objectName: "edit"; text: "Edit…" }
                Action { text: "Copy"; shortcut: StandardKey.Copy }
                Action { text: "Zoom In"; shortcut: "Ctrl++" }
                VQMenuSeparator { objectName: "separator" }
                VQMenuItem { objectName: "delete"; text: "Delete"; destructive: true }
                VQMenuItem { text: "<h1>Groceries</h1>"; selected: true }
            }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    // The menu is reached through the alias on the window, because it lives inside an Item with no
    // objectName.
    QObject* menu = s.window->property("menu").value<QObject*>();
    menu->setProperty("x", 20);
    menu->setProperty("y", 20);
    QMetaObject::invokeMethod(menu, "open");
    // Renders a frame of the window, so the menu opened above is drawn before its entries are
    // inspected.
    s.window->grabWindow();
    ASSERT_TRUE(menu->property("visible").toBool());

    const Look ice = Look::named(QStringLiteral("ice"));
    auto keysOf = [&](const char* title) {
        return text(findItem(menuEntry(menu, QString::fromUtf8(title)), "shortcutText"));
    };
    // A standard key is shown in its native text, Ctrl+C; a literal text stays as written.
    EXPECT_EQ(keysOf("Copy"), "Ctrl+C");
    EXPECT_EQ(keysOf("Zoom In"), "Ctrl++");
    // Edit… has no shortcut, so its shortcut text is hidden.
    EXPECT_FALSE(findItem(menuEntry(menu, "Edit…"), "shortcutText")->isVisible());

    QQuickItem* del = menuEntry(menu, "Delete");
    // The destructive entry's text is red whatever the look is; an ordinary entry takes the ice
    // look's text colour.
    EXPECT_EQ(colour(findItem(del, "menuItemText")), Look::red());
    EXPECT_EQ(colour(findItem(menuEntry(menu, "Edit…"), "menuItemText")), ice.text);
    // Highlighted, a destructive entry is filled with the red.
    del->setProperty("highlighted", true);
    EXPECT_EQ(colour(findItem(del, "highlight")), Look::red());

    QQuickItem* markup = menuEntry(menu, "<h1>Groceries</h1>");
    EXPECT_EQ(findItem(markup, "menuItemText")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(findItem(markup, "checkMark")->isVisible());
    // Plain text keeps the h1 entry no taller than an ordinary one, and its check mark shows
    // because it is selected.
    EXPECT_LE(markup->height(), menuEntry(menu, "Delete")->height());

    // Choosing a selected entry again keeps its mark.
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(markup));
    // A click on an already selected entry must not clear the mark.
    EXPECT_TRUE(markup->property("marked").toBool());
}

TEST(ToolTip, ShowsPlainTextAfterItsDelay) {
    Scene s(R"(
        Rectangle {
            objectName: "target"
            x: 100; y: 100; width: 80; height: 30
            VQToolTip { objectName: "tip"; delay: 0; text: "<b>Theme</b>: Studio" }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QObject* tip = s.window->findChild<QObject*>(QStringLiteral("tip"));
    ASSERT_TRUE(tip);
    // Shown directly, with a delay of 0, so nothing waits on hover timing.
    tip->setProperty("visible", true);
    s.window->grabWindow();
    QQuickItem* shown = s.item("toolTipText");
    ASSERT_TRUE(shown);
    EXPECT_EQ(text(shown), "<b>Theme</b>: Studio");
    EXPECT_EQ(shown->property("textFormat").toInt(), int(Qt::PlainText));
    // Above its target.
    EXPECT_LT(shown->mapToScene(QPointF(0, shown->height())).y(), 100);
}

TEST(FocusRing, ShowsForTheKeyboardOnlyInTheAccent) {
    Scene s(R"(
        Column {
            x: 20; y: 20; spacing: 14
            VQTextField { objectName: "field"; width: 150 }
            VQPicker { objectName: "picker"; width: 150; model: ["A", "B"]; currentIndex: 0
                       look: Looks.named("rose") }
            VQSegmented { objectName: "segmented"; width: 150; model: ["A", "B"]; currentIndex: 0 }
            VQToggle { objectName: "toggle"; text: "On" }
            VQCheckBox { objectName: "check"; text: "On" }
            Key { objectName: "key"; title: "Pay" }
            VQChromeButton { objectName: "button"; text: "Done" }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* picker = s.item("picker");
    // A click opens the picker without a ring.
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, Scene::centre(picker));
    QTest::keyClick(s.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(ringShown(picker));

    // Tab walks every control in order and rings the focused one only.
    s.item("field")->forceActiveFocus(Qt::TabFocusReason);
    // The expected Tab order is the order of the items in the Column.
    const QList<const char*> order{"field", "picker", "segmented", "toggle",
                                   "check", "key",    "button"};
    for (int i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        QQuickItem* focused = s.item(order[i]);
        EXPECT_TRUE(focused->hasActiveFocus());
        for (const char* other : order)
            EXPECT_EQ(ringShown(s.item(other)), other == order[i]) << other;
        // No Tab after the last control, where focus would leave the list.
        if (i + 1 < order.size()) QTest::keyClick(s.window.get(), Qt::Key_Tab);
    }
    // The ring is drawn in the control's look's accent.
    s.item("picker")->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* ring = ringOf(picker);
    ASSERT_TRUE(ring);
    // The ring's first child is the line whose border colour is checked against the picker's rose
    // accent.
    QQuickItem* line = ring->childItems().first();
    EXPECT_EQ(line->property("border").value<QObject*>()->property("color").value<QColor>(),
              Look::rose().accent);
}

// Qt's own save dialog, shown where the desktop has none, comes in the
// controls' style. Its plain variant draws the folder path in the look's
// light text on white.
TEST(FileDialog, QtsOwnDialogComesInTheControlsStyle) {
    // Builds its own window rather than a Scene, so that the window gets the studio look's palette
    // through LookPalette.
    QQmlComponent component(&testEngine());
    // Drawn in the window's palette, which the look gives it, as the main
    // window's is.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Window\n"
                      "import QtQuick.Dialogs\nimport Tillora.Appearance\n"
                      "Window { id: win; width: 800; height: 600; visible: true\n"
                      "    property alias dialog: dialog\n"
                      "    LookPalette { target: win; look: Looks.named(\"studio\") }\n"
                      "    FileDialog { id: dialog; fileMode: FileDialog.SaveFile }\n}",
                      QUrl(QStringLiteral("file:///dialog.qml")));
    // The test owns the window, which is destroyed when the test ends.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QObject* dialog = window->property("dialog").value<QObject*>();
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "open"));
    QObject* impl = nullptr;
    // Once open, it belongs to the window.
    for (QObject* child : window->findChildren<QObject*>())
        if (child->inherits("QQuickFileDialogImpl")) impl = child;
    ASSERT_TRUE(impl) << "Qt's own dialog";
    // Its folder path: light text on the look's own raised colour, not on
    // the plain variant's white.
    QQuickItem* bar = nullptr;
    // Searches the whole item tree; the last folder bar found is kept.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->inherits("QQuickFolderBreadcrumbBar")) bar = item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    // Polls until the folder bar exists and is visible, walking the tree again on every poll.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        walk(window->contentItem());
        return bar && bar->isVisible();
    })) << "the folder path shows";
    // What lies under it: the opaque plates as wide as the bar, or nearly.
    QList<QColor> under;
    // Collects visible rectangles at least 80% as wide as the bar and fully opaque, which are the
    // plates its text is read against.
    std::function<void(QQuickItem*)> plates = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickRectangle") && item->width() >= 0.8 * bar->width()) {
            const QColor colour = item->property("color").value<QColor>();
            if (colour.alpha() == 255) under << colour;
        }
        for (QQuickItem* child : item->childItems())
            plates(child);
    };
    plates(bar);
    ASSERT_FALSE(under.isEmpty());
    QObject* palette = bar->property("palette").value<QObject*>();
    const QColor text = palette->property("buttonText").value<QColor>();
    for (const QColor& plate : under)
        EXPECT_GT(text.lightness() - plate.lightness(), 100) << plate.name().toStdString();
    QMetaObject::invokeMethod(dialog, "close");
}

} // namespace
