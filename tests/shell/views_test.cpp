#include "shell/shell.h"
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"
#include "ui/screen.h"
#include "ui/sheet.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {
// A registered view must also be a file of the program that QML can build:
// a registration under a wrong name fails here, not when a user opens it.
void expectBuilds(QQmlEngine& engine, const QUrl& file, const char* what) {
    ASSERT_FALSE(file.isEmpty()) << "no view is registered for " << what;
    QQmlComponent component(&engine, file);
    EXPECT_TRUE(component.isReady()) << what << " " << qPrintable(file.toString()) << ": "
                                     << qPrintable(component.errorString());
}
} // namespace

// The navigation knows no view itself: the screens, the sheets and the
// shell register theirs when the shell starts, and none may be left out.
TEST(Views, EveryScreenAndEverySheetHasAViewOnceTheShellStarts) {
    QQmlEngine engine;
    Shell::prepare(engine);

    const QMetaEnum screens = QMetaEnum::fromType<Screen::Value>();
    ASSERT_EQ(Screen::allCases().size(), screens.keyCount());
    for (Screen::Value screen : Screen::allCases())
        expectBuilds(engine, Screen::viewFile(screen), screens.valueToKey(int(screen)));

    const QMetaEnum sheets = QMetaEnum::fromType<TLSheet::Case>();
    ASSERT_GT(sheets.keyCount(), 0);
    for (int i = 0; i < sheets.keyCount(); ++i) {
        const auto kind = TLSheet::Case(sheets.value(i));
        expectBuilds(engine, TLSheet::viewFileOf(kind), sheets.key(i));
    }
}

// Each screen shows its own view, the one named after the screen's case
// ("registerView" for register_), which is what the tests of a screen look
// for: two registrations swapped fail here, naming both screens, rather
// than as a crash in a test that finds none of its items.
TEST(Views, EachScreenShowsItsOwnView) {
    ShellHarness shell(ShellHarness::Options{});
    auto* nav = qobject_cast<RootState*>(shell.nav());
    ASSERT_TRUE(nav);
    const QMetaEnum screens = QMetaEnum::fromType<Screen::Value>();
    const auto viewName = [&](Screen::Value screen) {
        return QString::fromLatin1(screens.valueToKey(int(screen))).remove(QLatin1Char('_')) +
               QStringLiteral("View");
    };
    QStringList wrong;
    for (Screen::Value screen : Screen::allCases()) {
        nav->setScreen(screen);
        shell.settle();
        QStringList shown;
        for (Screen::Value any : Screen::allCases())
            if (shell.find(viewName(any))) shown.append(viewName(any));
        if (shown != QStringList{viewName(screen)})
            wrong.append(QStringLiteral("the %1 screen shows %2 (%3 is registered for it)")
                             .arg(Screen::title(screen),
                                  shown.isEmpty() ? QStringLiteral("no view") : shown.join(" and "),
                                  Screen::viewFile(screen).fileName()));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString();
}
