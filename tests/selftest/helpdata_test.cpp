/*
 * Checks the fixed credit texts, how a website address is accepted, and the help chapters. The
 * credit accessors with no argument read the default site, because the tests run with an empty
 * configuration folder; the Settings overload reads a stored value and falls back to the default
 * when that value is unusable. usableWebsite turns typed text into an absolute https address, or
 * returns the default site. The chapter list is checked for its count, its order, its symbol names
 * and the layout of its text. It must be one object that is built once, and no chapter may name
 * words that belong to another build.
 */
#include "platform/settings.h"
#include "texts/credit.h"
#include "texts/helpchapters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests run with an empty configuration folder, so the website is the
// default one.
const QString kSite = "https://velquist.example";

// The short form is the same address without its scheme and slashes.
TEST(Credit, NamesAndWebsite) {
    EXPECT_EQ(VLQCredit::company(), "Velquist");
    EXPECT_EQ(VLQCredit::fullName(), "Tillora by Velquist");
    EXPECT_EQ(VLQCredit::appDisplayName(), "VLQ Tillora");
    EXPECT_EQ(VLQCredit::websiteAddress(), kSite);
    EXPECT_EQ(VLQCredit::website(), QUrl(kSite));
    EXPECT_EQ(VLQCredit::websiteShort(), "velquist.example");
}

TEST(Credit, OnlyAbsoluteHttpsAddressesAreUsed) {
    // Each pair is a typed text and the address it gives. Blanks around the text are trimmed, and
    // http or a bare host becomes https. A text with no host or with another scheme falls back to
    // the default site.
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.velquist.example/apps", "https://www.velquist.example/apps"},
        {"  https://velquist.example/  ", "https://velquist.example/"},
        {"http://velquist.example", "https://velquist.example"},
        {"velquist.example", "https://velquist.example"},
        {"https://", "https://velquist.example"},
        {"https:///path", "https://velquist.example"},
        {"javascript:alert(1)", "https://velquist.example"},
        {"", "https://velquist.example"},
    };
    // The streamed text names the failing case in the test output.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(VLQCredit::usableWebsite(text), expected) << text;
}

TEST(Credit, WebsiteIsASetting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A fresh temporary folder, so no website value is stored when the test starts.
    Settings settings(dir.filePath("defaults.ini"));
    EXPECT_EQ(VLQCredit::websiteAddress(settings), kSite);
    settings.setValue(VLQCredit::websiteKey(), "https://apps.velquist.example/tillora");
    EXPECT_EQ(VLQCredit::websiteAddress(settings), "https://apps.velquist.example/tillora");
    // An unreadable stored value is never shown; the default site is used in its place.
    settings.setValue(VLQCredit::websiteKey(), "not an address");
    EXPECT_EQ(VLQCredit::websiteAddress(settings), kSite);
}

TEST(HelpChapters, ElevenInOrderWithSymbols) {
    // Each chapter's title and symbol name, in display order.
    const std::pair<const char*, const char*> expected[] = {
        {"Welcome", "hand.wave"},
        {"Accounts & balances", "building.columns"},
        {"Money in & money out", "plus.forwardslash.minus"},
        {"Bills & reminders", "bell.badge"},
        {"Royalties", "music.note.list"},
        {"Importing from your bank", "square.and.arrow.down"},
        {"Calendar", "calendar"},
        {"Reports & budgets", "chart.bar.xaxis"},
        {"Privacy, backups & looks", "lock.shield"},
        {"Themes & zoom", "paintpalette"},
        {"About VLQ", "info.circle"},
    };
    const auto& chapters = TLHelpView::chapters();
    // ASSERT stops the test on a count mismatch, so the loop never indexes past either list.
    ASSERT_EQ(chapters.size(), std::size(expected));
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters.at(i).title, expected[i].first);
        EXPECT_EQ(chapters.at(i).symbol, expected[i].second);
        EXPECT_FALSE(chapters.at(i).text.isEmpty());
        // No trailing line break, and never more than one blank line between paragraphs.
        EXPECT_FALSE(chapters.at(i).text.endsWith(u'\n')) << i;
        EXPECT_FALSE(chapters.at(i).text.contains(u"\n\n\n")) << i;
    }
    // chapters() hands back a reference to the same object each time, so the list is built once.
    EXPECT_EQ(&TLHelpView::chapters(), &chapters); // made once
}

TEST(HelpChapters, LinesJoinedByLineBreaksWithBlankLineParagraphs) {
    // Index 8 is compared in full: its lines are joined by single line breaks, and its paragraphs
    // are separated by one blank line.
    EXPECT_EQ(TLHelpView::chapters().at(8).text,
              "Your money file is kept in your data folder on this computer. Every day Tillora "
              "saves a backup copy and keeps the last 30. ACCOUNTS has a button to show the "
              "backups folder.\n"
              "\n"
              "To restore a backup, quit Tillora and copy a backup over \"tillora.json\" in the "
              "folder above it.\n"
              "\n"
              "To have Tillora ask for your password when it opens, switch it on in ACCOUNTS.\n"
              "\n"
              "To change the look or the size of everything, see \"Themes & zoom\".");
}

TEST(HelpChapters, MakerLinesEndInTheFullAddress) {
    const auto& chapters = TLHelpView::chapters();
    // The first and last chapters build the maker line from kSite, so a new default site changes
    // both.
    EXPECT_TRUE(chapters.at(0).text.endsWith("\n\nTillora is made by Velquist (VLQ): " + kSite));
    EXPECT_TRUE(chapters.at(10).text.startsWith("VLQ Tillora is made by Velquist (VLQ).\n"
                                                "Website: " +
                                                kSite + "\n\n"));
}

TEST(HelpChapters, NameWhatThisBuildUses) {
    const auto& chapters = TLHelpView::chapters();
    // The streamed title and word identify the failing pair.
    for (const HelpChapter& c : chapters)
        for (const char* word : {"Mac", "Command", "Touch ID", "Library", "Brenholt"})
            EXPECT_FALSE(c.text.contains(QLatin1String(word))) << c.title.toStdString() << word;
    // Index 9 lists the zoom shortcuts as bullet lines that use Ctrl.
    EXPECT_TRUE(chapters.at(9).text.contains("• View > Zoom In (Ctrl +)\n"
                                             "• View > Zoom Out (Ctrl -)\n"
                                             "• View > Actual Size (Ctrl 0)\n"));
    EXPECT_TRUE(chapters.at(10).text.endsWith("Help is always in the Help menu (Ctrl ?). The Help "
                                              "menu also has a link to the Velquist website for "
                                              "updates and more apps."));
}

} // namespace
