/*
 * Holds the help as two static tables, chapter titles with symbol names and lines tagged by
 * chapter number, and assembles them once into the list of HelpChapter values. chapters() groups
 * lines by their chapter index, in table order, and joins each group with newlines, so empty lines
 * become blank lines between paragraphs. Lines flagged for it get the website address appended.
 * Title order fixes chapter order, and a line's chapter number must be a valid index into the
 * titles table.
 */
#include "texts/helpchapters.h"

#include "texts/credit.h"

#include <QStringList>

namespace {

// One chapter heading: its title and a symbol name, both handed to the HelpChapter after
// conversion to QString.
struct Title {
    const char16_t* title;
    // Passed on as text; nothing here draws or checks it.
    const char16_t* symbol;
};

// One line of help; lines keep their relative table order within their chapter.
struct Line {
    // Must be a valid index into kTitles, since chapters() sizes its lists from that table and
    // indexes them without a check.
    int chapter;
    // An empty text still counts as a line, so after the join it shows as a blank line.
    const char16_t* text;
    // When true, the full address is appended with no separator, so the text supplies its own
    // trailing space, as "Website: " does.
    bool endsInWebsite; // the website's full address follows the text
};

// clang-format off
const Title kTitles[] = {
    {u"Welcome", u"hand.wave"},
    {u"Accounts & balances", u"building.columns"},
    {u"Money in & money out", u"plus.forwardslash.minus"},
    {u"Bills & reminders", u"bell.badge"},
    {u"Royalties", u"music.note.list"},
    {u"Importing from your bank", u"square.and.arrow.down"},
    {u"Calendar", u"calendar"},
    {u"Reports & budgets", u"chart.bar.xaxis"},
    {u"Privacy, backups & looks", u"lock.shield"},
    {u"Themes & zoom", u"paintpalette"},
    {u"About VLQ", u"info.circle"},
};

// Two lines carry the website flag: the last line of chapter 0 and the second line of chapter 10.
const Line kLines[] = {
    {0, u"VLQ Tillora keeps track of your money in one place: what you have, what came in, what went out, the bills coming up and the royalties on the way.", false},
    {0, u"", false},
    {0, u"Everything is saved on this computer only. Your money data is never sent to the internet, and there's no account to sign up for.", false},
    {0, u"", false},
    {0, u"Getting started takes about five minutes:", false},
    {0, u"1. Go to ACCOUNTS and set up your real accounts (checking, savings, PayPal, cards) with today's balance.", false},
    {0, u"2. Go to BILLS and add the bills that come around every month.", false},
    {0, u"3. Go to ROYALTIES and add the statements you're expecting.", false},
    {0, u"4. From then on, use MONEY IN and MONEY OUT at the top, or import your bank's CSV once a week.", false},
    {0, u"", false},
    {0, u"Tillora is made by Velquist (VLQ): ", true},
    {1, u"An account is anywhere money sits: a bank account, savings, a credit card, PayPal or Cash App, or cash in the drawer.", false},
    {1, u"", false},
    {1, u"When you add one, type its balance as of today in \"Starting balance\". Tillora adds every deposit and subtracts every payment from there, so the balance stays right.", false},
    {1, u"", false},
    {1, u"Credit cards: enter what you owe as a minus number (for example -450). Paying the card from checking is a TRANSFER.", false},
    {1, u"", false},
    {1, u"Closed an account? Edit it and switch on \"Closed / hide this account\". Its history stays in your reports.", false},
    {2, u"MONEY IN is for deposits: royalties, software sales, gigs, web design clients, paychecks, refunds.", false},
    {2, u"MONEY OUT is for anything you spend.", false},
    {2, u"", false},
    {2, u"Type the amount, who it was from or to, pick a category and the account. Press Return in the payee box and Tillora guesses the category, learning from how you've filed that payee before.", false},
    {2, u"", false},
    {2, u"TRANSFER moves money between your own accounts (checking to savings, paying off a card). Transfers don't count as income or spending.", false},
    {2, u"", false},
    {2, u"To change or delete something, double-click it in TRANSACTIONS, or right-click it.", false},
    {3, u"Add each bill once: its name, amount, next due date and how often it repeats.", false},
    {3, u"", false},
    {3, u"Tillora puts up a desktop notification a few days before (you choose how many) and again on the day, at 9 AM. The first time, the desktop will ask if Tillora can send notifications. Say Allow.", false},
    {3, u"", false},
    {3, u"When you pay it, press PAY. That records the payment as spending and moves the bill to its next due date. If the bill has a website, PAY gives you a button to open it.", false},
    {3, u"", false},
    {3, u"Dots: green is fine, orange is due within 3 days, red is overdue.", false},
    {3, u"", false},
    {3, u"Right-click a bill to skip one month without paying (for example, if it was waived).", false},
    {4, u"Royalties come from many places on different schedules: your distributor (DistroKid, TuneCore, CD Baby), your PRO (BMI, ASCAP, SESAC), SoundExchange, publishers, sync deals and software sales.", false},
    {4, u"", false},
    {4, u"Add each one you expect, with a rough amount and date. Guesses are fine.", false},
    {4, u"", false},
    {4, u"When the money lands, press GOT IT and type the real amount. It goes into your income under Royalties, and Tillora shows how it compared to what you expected. If it repeats (quarterly, monthly), the next one is lined up automatically.", false},
    {4, u"", false},
    {4, u"If one is late or looks wrong, edit it and switch on \"Following up\", so it stands out until it's sorted.", false},
    {5, u"Most banks let you download your activity. Look for \"Download\", \"Export\" or \"Statements & documents\" and choose CSV (sometimes called \"Excel\" or \"spreadsheet\").", false},
    {5, u"", false},
    {5, u"In Tillora press IMPORT BANK CSV and choose the file. Tillora works out which column is the date, the description and the amount. If it guessed wrong, change it in the boxes.", false},
    {5, u"", false},
    {5, u"Pick the account the lines belong to, check the preview, then press IMPORT.", false},
    {5, u"", false},
    {5, u"You can import overlapping dates safely: lines already in Tillora are skipped.", false},
    {5, u"", false},
    {5, u"If spending shows up as money in (common with credit card files), switch on \"Flip signs\".", false},
    {6, u"The calendar shows the month at a glance:", false},
    {6, u"• orange lines are bills due", false},
    {6, u"• blue lines are royalties expected", false},
    {6, u"• green is money that actually came in that day", false},
    {6, u"• grey is money that went out", false},
    {6, u"", false},
    {6, u"Repeating bills are shown on every date they'll come due, so you can look ahead to next month or further. Hover over a day to see everything on it.", false},
    {7, u"REPORTS shows income and spending by category for this month, last month, this year, the last 12 months or last year. That's handy at tax time.", false},
    {7, u"", false},
    {7, u"Budgets: in ACCOUNTS, under Monthly budgets, type a limit next to any spending category. Reports show the budget, in red if you went over.", false},
    {7, u"", false},
    {7, u"EXPORT CSV in TRANSACTIONS saves everything to a file you can open in Numbers or Excel, or hand to your accountant.", false},
    {8, u"Your money file is kept in your data folder on this computer. Every day Tillora saves a backup copy and keeps the last 30. ACCOUNTS has a button to show the backups folder.", false},
    {8, u"", false},
    {8, u"To restore a backup, quit Tillora and copy a backup over \"tillora.json\" in the folder above it.", false},
    {8, u"", false},
    {8, u"To have Tillora ask for your password when it opens, switch it on in ACCOUNTS.", false},
    {8, u"", false},
    {8, u"To change the look or the size of everything, see \"Themes & zoom\".", false},
    {9, u"THEMES: choose a finish from the Theme menu at the top right of the window, or from the Theme menu in the menu bar. There are six:", false},
    {9, u"• Studio: navy rack gear with amber lights", false},
    {9, u"• Ice Blue: cool blue anodized metal", false},
    {9, u"• Rose Gold: warm rose gold anodized metal", false},
    {9, u"• Lavender: soft violet anodized metal", false},
    {9, u"• Carbon: black carbon fiber", false},
    {9, u"• Graphite: brushed gray aluminium", false},
    {9, u"Tillora remembers your choice.", false},
    {9, u"", false},
    {9, u"ZOOM: make everything bigger or smaller, from 85% up to 200%.", false},
    {9, u"• View > Zoom In (Ctrl +)", false},
    {9, u"• View > Zoom Out (Ctrl -)", false},
    {9, u"• View > Actual Size (Ctrl 0)", false},
    {9, u"• View > Zoom Level to jump straight to a size", false},
    {9, u"If the zoomed screen is bigger than the window, scroll bars appear. Making the window larger shows more.", false},
    {10, u"VLQ Tillora is made by Velquist (VLQ).", false},
    {10, u"Website: ", true},
    {10, u"", false},
    {10, u"Help is always in the Help menu (Ctrl ?). The Help menu also has a link to the Velquist website for updates and more apps.", false},
};
// clang-format on

} // namespace

// Built on the first call and kept for the process; every later call returns the same list by
// reference.
const QList<HelpChapter>& TLHelpView::chapters() {
    // The initialising lambda runs once, and C++ static initialisation makes that first run
    // thread-safe.
    static const QList<HelpChapter> list = [] {
        // One string list per title, so a chapter with no lines would still appear, with empty
        // text.
        QList<QStringList> texts(std::size(kTitles));
        for (const Line& l : kLines) {
            // fromUtf16 on a null-terminated char16_t pointer reads up to the terminator.
            QString text = QString::fromUtf16(l.text);
            // websiteAddress() is cached too, so the help shows whatever the setting held at its
            // first read in this process; for chapter 10, "Website: " becomes "Website: " followed
            // by the full address.
            if (l.endsInWebsite) text += VLQCredit::websiteAddress();
            // Appends in place, so lines keep the order they have in kLines.
            texts[l.chapter].append(text);
        }
        QList<HelpChapter> out;
        // Chapters come out in kTitles order. Chapter 0's 11 lines become one string with 10
        // newline characters.
        for (size_t i = 0; i < std::size(kTitles); ++i)
            out.append({QString::fromUtf16(kTitles[i].title), QString::fromUtf16(kTitles[i].symbol),
                        texts.at(i).join(u'\n')});
        // The lambda's result initialises the static, so later calls never rebuild the list.
        return out;
    }();
    return list;
}
