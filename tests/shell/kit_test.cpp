// The kit's two hooks as start-up installs them: the colours follow the
// user's look at every call, and any help page opens the help window at its
// first chapter.
#include "shell/app.h"
#include "shell/helpwindow.h"
#include "tests/shell/shell_harness.h"

#include "appearance/kit.h"
#include "appearance/look.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(KitHooks, ThemeFollowsTheLookAtEveryCall) {
    ShellHarness shell({});
    // The hooks are installed once, before the loop; each case only changes the stored look, so
    // the theme is read afresh from the settings on every call.
    TilloraApp::connectKit();
    const QList<std::pair<QString, const Look*>> cases{
        {"carbon", &Look::carbonLook()},
        {"ice", &Look::ice()},
        {"crimson", &Look::rose()},
        {"no such look", &Look::studio()},
    };
    // The ids "crimson" and "no such look" are expected to give the rose and studio colours.
    for (const auto& [id, look] : cases) {
        SCOPED_TRACE(id.toStdString());
        shell.settings->setValue("look", id);
        const VQKitTheme theme = VLQKitHost::theme();
        EXPECT_EQ(theme, VQKitTheme(look->bg, look->text, look->muted, look->line, look->accent,
                                    look->panelTop, look->panelBottom));
    }
    VLQKitHost::reset();
}

TEST(KitHooks, HelpOpensTheHelpWindowAtTheFirstChapterWhateverThePage) {
    ShellHarness shell({});
    TilloraApp::connectKit();
    // An empty page, a word and a number must all land on chapter 0, titled WELCOME.
    for (const QString& page : {QString(), QStringLiteral("zoom"), QStringLiteral("7")}) {
        VQHelpWindow::show(page);
        QQuickWindow* help = TLHelpWindow::window();
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isVisible());
        QString shown;
        // Several chapterHeading items can exist; only a visible one counts, and the last visible
        // one wins.
        for (QQuickItem* heading : help->findChildren<QQuickItem*>("chapterHeading"))
            if (heading->isVisible()) shown = heading->property("text").toString();
        EXPECT_EQ(shown, "WELCOME");
        // Hiding it makes the next page's show() open a hidden window.
        help->hide();
    }
    VLQKitHost::reset();
}
