// The real program on a real X server with a window manager, driven from
// outside as a user would: quitting by key, menu and close button, the
// titles the desktop shows, and the window's place between runs. Run under
// xvfb-run (ctest does); it starts the window manager itself.
#include "tests/shell/program_env.h"

#include "book/codec.h"
#include "book/records.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs a desktop tool and returns what it printed, trimmed.
QString tool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

void xdotool(const QStringList& args) {
    (void)tool(QStringLiteral("xdotool"), args);
}

// How long the window may take to show what a click or the wheel did: on a
// busy machine the first frame of a screen at 200 % in the software renderer
// may take longer than qWaitFor's 5 s. A window that is stuck stays stuck,
// so the longer wait only puts off its failure.
constexpr int kAnswerMs = 30000;

struct Geometry {
    QRect rect; // the content's position and size, as the server has it
};

// The window manager, once for the whole run: a second one started while
// the first is still leaving would find the root window in either's state.
class WindowManager : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_wm.waitForStarted());
        const bool ready = QTest::qWaitFor(
            [] {
                return tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                    .contains(QStringLiteral("window id"));
            },
            10000);
        ASSERT_TRUE(ready) << "the window manager did not start";
    }
    void TearDown() override {
        m_wm.terminate();
        m_wm.waitForFinished(3000);
    }

private:
    QProcess m_wm;
};

// One copy of the program over its own throwaway folders, which survive
// restarts of the program.
class Program {
public:
    Program() : m_env(programEnvironment(m_dir, "xcb")) {}
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString appFolder() const { return m_dir.filePath("data/VLQ Tillora"); }
    QString moneyFile() const { return appFolder() + QStringLiteral("/tillora.json"); }
    QString defaultsFile() const { return m_dir.filePath("config/VLQ/Tillora.conf"); }

    // Starts the program and waits for its main window; returns its id.
    QString start() {
        m_process.setProcessEnvironment(m_env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TILLORA_PROGRAM), {});
        if (!m_process.waitForStarted()) return {};
        QString id;
        if (!QTest::qWaitFor(
                [&] {
                    id = windowNamed(QStringLiteral("^VLQ Tillora$"));
                    return !id.isEmpty();
                },
                20000))
            return {};
        m_window = id;
        xdotool({"windowactivate", "--sync", id});
        // Keys and clicks go to a window that has drawn its content.
        if (!QTest::qWaitFor([&] { return colours(grab()) > 1; }, 10000)) {
            ADD_FAILURE() << "the main window never drew";
            return {};
        }
        return id;
    }
    QString window() const { return m_window; }

    // The pid's visible window whose title matches the pattern.
    QString windowNamed(const QString& pattern) const {
        const QStringList ids = tool(QStringLiteral("xdotool"),
                                     {"search", "--all", "--onlyvisible", "--pid",
                                      QString::number(m_process.processId()), "--name", pattern})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return ids.isEmpty() ? QString() : ids.first();
    }

    // Asks the process to end, as the session does when it ends.
    void terminate() { m_process.terminate(); }

    // The memory the process holds now, in kB (0 once it has gone).
    qint64 residentKB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    // Waits for the process to end by itself.
    std::optional<int> waitForExit(int ms = 10000) {
        // A process that has ended already is not waited for.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms))
            return std::nullopt;
        if (m_process.exitStatus() != QProcess::NormalExit) return -1;
        return m_process.exitCode();
    }

    Geometry geometry() const {
        const QString shell =
            tool(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", m_window});
        QHash<QString, int> v;
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0) v.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        return {QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"))};
    }
    bool maximized() const {
        return tool(QStringLiteral("xprop"), {"-id", m_window, "_NET_WM_STATE"})
            .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    void key(const QString& keys) {
        xdotool({"windowactivate", "--sync", m_window});
        xdotool({"key", "--clearmodifiers", keys});
    }
    // A left click at a point of the window's content, once the pointer is
    // there.
    void click(QPoint at) {
        xdotool({"mousemove", "--sync", "--window", m_window, QString::number(at.x()),
                 QString::number(at.y())});
        xdotool({"click", "1"});
    }
    // Turns the wheel by `notches` (down when positive) with the pointer at
    // a point of the window's content, as fast as a hand spins it.
    void wheel(QPoint at, int notches) {
        // Not --sync, which waits for ever when the pointer is there already;
        // the server takes the move before the clicks anyway.
        xdotool(
            {"mousemove", "--window", m_window, QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "--repeat", QString::number(qAbs(notches)), "--delay", "15",
                 notches > 0 ? "5" : "4"});
    }
    // Waits for the window's picture to hold still for a quarter of a
    // second: what the wheel set moving has come to rest (a window that is
    // stuck holds still at once).
    bool waitForStill(int ms = kAnswerMs) {
        QElapsedTimer clock;
        clock.start();
        QImage last = grab();
        while (clock.elapsed() < ms) {
            QTest::qWait(250);
            const QImage now = grab();
            if (!now.isNull() && now == last) return true;
            last = now;
        }
        return false;
    }
    // Waits for the window to show `expected` in `area`.
    bool waitForArea(QRect area, const QImage& expected, int ms = kAnswerMs) {
        return QTest::qWaitFor(
            [&] {
                const QImage now = grab();
                return !now.isNull() && now.copy(area) == expected;
            },
            ms);
    }
    // Clicks `at` and waits for the window to draw anything anew.
    bool clickAndWaitForAChange(QPoint at) {
        const QImage before = grab();
        click(at);
        return QTest::qWaitFor(
            [&] {
                const QImage now = grab();
                return !now.isNull() && !before.isNull() && now != before;
            },
            kAnswerMs);
    }
    // Clicks `at` and waits for what lies at `where` to be drawn anew.
    bool clickAndWaitForChangeAt(QPoint at, QPoint where) {
        const QImage before = grab();
        click(at);
        return QTest::qWaitFor(
            [&] {
                const QImage now = grab();
                return !now.isNull() && !before.isNull() && now.pixel(where) != before.pixel(where);
            },
            kAnswerMs);
    }
    // The first menu's title, then its third entry, "Quit VLQ Tillora" (a
    // bar 26 high, the menu's 5-point padding, 26-point entries and a
    // 10-point separator), once the menu shows there.
    void quitFromTheMenu() {
        const QPoint quit(60, 26 + 5 + 26 + 10 + 13);
        ASSERT_TRUE(clickAndWaitForChangeAt(QPoint(30, 13), quit)) << "the menu did not open";
        click(quit);
    }
    // The window's content as the X server holds it.
    QImage grab() const {
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(WId(m_window.toULongLong()));
        return shot.toImage();
    }
    // How many colours the picture has, up to two.
    static int colours(const QImage& image) {
        if (image.isNull()) return 0;
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != first) return 2;
        return 1;
    }

private:
    QTemporaryDir m_dir; // before m_env, which makes its folders
    QProcessEnvironment m_env;
    QProcess m_process;
    QString m_window;
};

QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// What lies in the application folder: every file with its time and bytes.
QMap<QString, QPair<QDateTime, QByteArray>> snapshot(const QString& folder) {
    QMap<QString, QPair<QDateTime, QByteArray>> files;
    QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        files.insert(info.fileName(), {info.lastModified(), digest(info.filePath())});
    }
    for (const QFileInfo& info :
         QDir(folder + QStringLiteral("/Backups")).entryInfoList(QDir::Files))
        files.insert(QStringLiteral("Backups/") + info.fileName(),
                     {info.lastModified(), digest(info.filePath())});
    return files;
}

// The user's ways of quitting: the key, the menu and the window's close
// button.
struct WayToQuit {
    const char* name;
    std::function<void(Program&)> quit;
};

QList<WayToQuit> userWaysToQuit() {
    return {
        {"Ctrl+Q", [](Program& p) { p.key(QStringLiteral("ctrl+q")); }},
        {"menu", [](Program& p) { ASSERT_NO_FATAL_FAILURE(p.quitFromTheMenu()); }},
        {"close button", [](Program& p) { p.key(QStringLiteral("alt+F4")); }},
    };
}

TEST(QuitTest, KeyMenuAndCloseButtonEndTheProgramAndSaveNothing) {
    for (const WayToQuit& way : userWaysToQuit()) {
        SCOPED_TRACE(way.name);
        Program program;
        QDir().mkpath(program.appFolder());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TILLORA_SAMPLE_BOOK), program.moneyFile()));
        ASSERT_FALSE(program.start().isEmpty()) << "no main window";
        const auto running = snapshot(program.appFolder());
        ASSERT_TRUE(running.contains(QStringLiteral("tillora.json")));
        EXPECT_EQ(running.value(QStringLiteral("tillora.json")).second,
                  digest(QStringLiteral(TILLORA_SAMPLE_BOOK)));

        ASSERT_NO_FATAL_FAILURE(way.quit(program));
        const std::optional<int> status = program.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 0);
        // Quitting wrote nothing: every file as it was while running.
        EXPECT_EQ(snapshot(program.appFolder()), running);
    }
}

TEST(TitleTest, TheDesktopShowsTheTitlesAsTheyAre) {
    Program program;
    const QString main = program.start();
    ASSERT_FALSE(main.isEmpty());
    EXPECT_EQ(tool("xdotool", {"getwindowname", main}), "VLQ Tillora");
    program.key(QStringLiteral("F1"));
    QString help;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            help = program.windowNamed(QStringLiteral("Help"));
            return !help.isEmpty();
        },
        5000))
        << "no help window";
    EXPECT_EQ(tool("xdotool", {"getwindowname", help}), "VLQ Tillora Help");
    // The class the desktop file names, and an icon of the program's own.
    const QString wmClass = tool("xprop", {"-id", main, "WM_CLASS"});
    EXPECT_TRUE(wmClass.contains(QStringLiteral("\"tillora\", \"Tillora\"")))
        << wmClass.toStdString();
    // The program's vector icon, drawn at the sizes the desktop asks for
    // (nothing else offers it at 128).
    for (const QString& window : {main, help}) {
        const QString icon = tool("xprop", {"-id", window, "_NET_WM_ICON"});
        EXPECT_TRUE(icon.contains(QStringLiteral("Icon (128 x 128)"))) << "no window icon";
    }
    program.key(QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
}

TEST(WindowMemoryTest, SizePlaceAndMaximisedStateComeBackAtTheNextRun) {
    Program program;
    QString window = program.start();
    ASSERT_FALSE(window.isEmpty());
    // The first run: the default size.
    EXPECT_EQ(program.geometry().rect.size(), QSize(1380, 900));

    // The program sees the new frame before the key that quits it: the
    // server sends its events in order.
    xdotool({"windowsize", "--sync", window, "1000", "700"});
    xdotool({"windowmove", "--sync", window, "200", "150"});
    const QRect placed = program.geometry().rect;
    EXPECT_EQ(placed.size(), QSize(1000, 700));
    program.key(QStringLiteral("ctrl+q"));
    ASSERT_EQ(program.waitForExit(), std::optional<int>(0));

    window = program.start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(program.geometry().rect, placed) << "the same place and size";

    // Maximised, it comes back maximised, and returns to that frame after.
    (void)tool("wmctrl", {"-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.maximized(); }, 5000));
    program.key(QStringLiteral("ctrl+q"));
    ASSERT_EQ(program.waitForExit(), std::optional<int>(0));

    window = program.start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.maximized(); }, 5000));
    (void)tool("wmctrl", {"-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.maximized(); }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return program.geometry().rect.size() == placed.size(); }, 5000))
        << "back to " << placed.width() << "x" << placed.height() << ", not "
        << program.geometry().rect.width() << "x" << program.geometry().rect.height();
    program.key(QStringLiteral("ctrl+q"));
    ASSERT_EQ(program.waitForExit(), std::optional<int>(0));
}

TEST(WindowMemoryTest, APlaceOffEveryScreenFallsBackToTheCentredDefault) {
    Program program;
    {
        QDir().mkpath(QFileInfo(program.defaultsFile()).path());
        QSettings defaults(program.defaultsFile(), QSettings::IniFormat);
        defaults.setValue("welcomed", true);
        defaults.setValue("window.main.frame", QRect(5000, 4000, 1000, 700));
        defaults.setValue("window.main.maximized", false);
    }
    ASSERT_FALSE(program.start().isEmpty());
    const QRect shown = program.geometry().rect;
    EXPECT_EQ(shown.size(), QSize(1380, 900));
    // Centred on the 1600 x 1000 screen, give or take the frame.
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_NEAR(shown.center().x(), screen.center().x(), 30);
    EXPECT_NEAR(shown.center().y(), screen.center().y(), 40);
    program.key(QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
}

// The budget the money file holds for a category, or nothing.
std::optional<double> budgetIn(const QString& moneyFile, const QString& category) {
    QFile file(moneyFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonArray categories =
        QJsonDocument::fromJson(file.readAll()).object().value("categories").toArray();
    for (const QJsonValue& c : categories) {
        const QJsonObject o = c.toObject();
        if (o.value("name").toString() == category && o.contains("budget"))
            return o.value("budget").toDouble();
    }
    return std::nullopt;
}

TEST(QuitTest, ABudgetTypedWithoutReturnSurvivesEveryWayOfQuitting) {
    QList<WayToQuit> ways = userWaysToQuit();
    ways.append({"SIGTERM", [](Program& p) {
                     // The keys typed before must have been read: F1 comes after
                     // them, so its help window says they were.
                     p.key(QStringLiteral("F1"));
                     const bool help = QTest::qWaitFor(
                         [&] { return !p.windowNamed(QStringLiteral("Help")).isEmpty(); }, 5000);
                     ASSERT_TRUE(help) << "no help window";
                     p.terminate();
                 }});
    for (const WayToQuit& way : ways) {
        SCOPED_TRACE(way.name);
        Program program;
        QDir().mkpath(program.appFolder());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TILLORA_SAMPLE_BOOK), program.moneyFile()));
        {
            QDir().mkpath(QFileInfo(program.defaultsFile()).path());
            QSettings(program.defaultsFile(), QSettings::IniFormat).setValue("welcomed", true);
        }
        ASSERT_FALSE(program.start().isEmpty()) << "no main window";
        // The Accounts screen, then the first budget row ("Rent / mortgage"):
        // "55", and no Return.
        const QPoint budget(1296, 441);
        ASSERT_TRUE(program.clickAndWaitForChangeAt(QPoint(120, 405), budget))
            << "no Accounts screen";
        program.click(budget);
        xdotool({"type", "--delay", "40", "55"});
        ASSERT_EQ(budgetIn(program.moneyFile(), "Rent / mortgage"), std::nullopt);

        way.quit(program);
        const std::optional<int> status = program.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(budgetIn(program.moneyFile(), "Rent / mortgage"), std::optional<double>(55));
    }
}

TEST(TitleTest, TheHelpWindowAsksForTitleAndCloseOnlyAndCtrlQQuitsFromIt) {
    Program program;
    ASSERT_FALSE(program.start().isEmpty());
    program.key(QStringLiteral("F1"));
    QString help;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            help = program.windowNamed(QStringLiteral("Help"));
            return !help.isEmpty();
        },
        5000))
        << "no help window";

    // What the program asks of the window manager: a title and a close
    // button, no minimise or maximise (a manager that reads these hints
    // draws nothing else; openbox draws its minimise button regardless).
    const QString hints = tool("xprop", {"-id", help, "_MOTIF_WM_HINTS"});
    const QStringList fields = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    ASSERT_GE(fields.size(), 3) << hints.toStdString();
    const uint functions = fields[1].trimmed().toUInt(nullptr, 16);
    const uint decorations = fields[2].trimmed().toUInt(nullptr, 16);
    constexpr uint kFuncMinimize = 0x8, kFuncMaximize = 0x10, kFuncClose = 0x20;
    constexpr uint kDecorTitle = 0x8, kDecorMinimize = 0x20, kDecorMaximize = 0x40;
    EXPECT_EQ(functions & (kFuncMinimize | kFuncMaximize | kFuncClose), kFuncClose);
    EXPECT_EQ(decorations & (kDecorTitle | kDecorMinimize | kDecorMaximize), kDecorTitle);

    // Ctrl+Q with the help window in front quits the program.
    xdotool({"windowactivate", "--sync", help});
    xdotool({"key", "--clearmodifiers", "ctrl+q"});
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
}

// A book with more of everything than the window shows at once: accounts
// (some closed), royalties expected and received, bills and transactions.
Book longBook() {
    Book book;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 24; ++i)
        book.accounts.append(Account{.name = QStringLiteral("Account %1").arg(i + 1),
                                     .kind = allCases<AccountKind>().value(i % 7),
                                     .opening = Decimal::fromParts(10000 + 137 * i, 2),
                                     .archived = i % 5 == 4});
    for (int i = 0; i < 48; ++i) {
        Royalty royalty{.payer = QStringLiteral("Payer %1").arg(i + 1),
                        .work = QStringLiteral("Work %1").arg(i + 1),
                        .period = QStringLiteral("Q%1").arg(i % 4 + 1),
                        .expectedAmount = Decimal::fromParts(5000 + 100 * i, 2),
                        .expectedDate = now.addDays(7 * i - 100)};
        if (i % 4 == 3) {
            royalty.status = RoyaltyStatus::received;
            royalty.receivedAmount = Decimal::fromParts(4800 + 100 * i, 2);
            royalty.receivedDate = now.addDays(7 * i - 98);
        }
        book.royalties.append(royalty);
    }
    for (int i = 0; i < 40; ++i)
        book.bills.append(Bill{.name = QStringLiteral("Bill %1").arg(i + 1),
                               .amount = Decimal::fromParts(2000 + 50 * i, 2),
                               .due = now.addDays(3 * i - 20),
                               .accountID = book.accounts[0].id});
    for (int i = 0; i < 80; ++i)
        book.transactions.append(Transaction{.date = now.addDays(-i),
                                             .accountID = book.accounts[i % 3].id,
                                             .amount = Decimal::fromParts(-1000 - 25 * i, 2),
                                             .payee = QStringLiteral("Shop %1").arg(i + 1),
                                             .category = QStringLiteral("Groceries")});
    return book;
}

// Each list that scrolls, as the sidebar row that shows its screen and a
// point over the list, both at 100 % (the menu bar is 26 high and does not
// zoom; the sidebar's first row is at 165, the next ones 40 apart). The
// budgets lie right of what the window shows at 200 %.
struct ScrollingList {
    const char* name;
    int sidebarRow;
    QPoint over;
    bool atDoubleZoom;
};

// The window's point for a point of the page at 100 %, at the zoom.
QPoint zoomed(QPoint at, int zoom) {
    return QPoint(at.x() * zoom, 26 + (at.y() - 26) * zoom);
}

// Notches past a list's end scroll the page, by how many of them the list
// took, which depends on the machine's pace: the page is wheeled back to its
// top over the header and the sidebar, and the sidebar's rows are where the
// clicks go once the header shows as it did at the start.
void toPageTop(Program& program, int zoom, QRect header, const QImage& pageTop, const char* after) {
    program.wheel(zoomed(QPoint(120, 100), zoom), -40);
    ASSERT_TRUE(program.waitForArea(header, pageTop))
        << "the page is not back at its top " << kAnswerMs / 1000 << " s after the " << after
        << " list";
}

// Wheels each screen's list in turn to its end, one notch back, one on, and
// back to its start, at a page zoom; the next screen's sidebar row must
// then show its screen, and Ctrl+Q quit. A list whose rows grow once made
// can drop and remake a row for ever at its end, on the UI thread, taking
// memory without bound and ignoring every key.
void wheelEveryList(int zoom) {
    const QList<ScrollingList> lists = {
        {"dashboard", 0, QPoint(500, 400), true}, {"transactions", 1, QPoint(500, 400), true},
        {"bills", 2, QPoint(500, 400), true},     {"royalties", 3, QPoint(500, 400), true},
        {"calendar", 4, QPoint(500, 400), true},  {"reports", 5, QPoint(500, 400), true},
        {"accounts", 6, QPoint(500, 400), true},  {"budgets", 6, QPoint(1200, 560), false},
    };
    const std::optional<QByteArray> money = MoneyFile::encode(longBook());
    ASSERT_TRUE(money.has_value());
    Program program;
    QDir().mkpath(program.appFolder());
    {
        QFile file(program.moneyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*money), money->size());
    }
    {
        QDir().mkpath(QFileInfo(program.defaultsFile()).path());
        QSettings defaults(program.defaultsFile(), QSettings::IniFormat);
        defaults.setValue("welcomed", true);
        defaults.setValue("vlq.zoom", double(zoom));
    }
    ASSERT_FALSE(program.start().isEmpty()) << "no main window";
    const qint64 startKB = program.residentKB();
    ASSERT_GT(startKB, 0);
    // The left of the header, which only the page's scrolling moves.
    ASSERT_TRUE(program.waitForStill());
    const QRect header(zoomed(QPoint(30, 40), zoom), zoomed(QPoint(330, 90), zoom));
    const QImage pageTop = program.grab().copy(header);
    ASSERT_FALSE(pageTop.isNull());

    int shown = 0;                // the sidebar row of the screen shown (Dashboard first)
    const char* at = "dashboard"; // the list wheeled last
    for (const ScrollingList& list : lists) {
        if (zoom == 2 && !list.atDoubleZoom) continue;
        SCOPED_TRACE(list.name);
        if (list.sidebarRow != shown) {
            ASSERT_NO_FATAL_FAILURE(toPageTop(program, zoom, header, pageTop, at));
            // A window that is stuck draws nothing new.
            ASSERT_TRUE(program.clickAndWaitForAChange(
                zoomed(QPoint(120, 165 + 40 * list.sidebarRow), zoom)))
                << "the window no longer answers: nothing new within " << kAnswerMs / 1000
                << " s of the click on the sidebar, after the " << at << " list, for the "
                << list.name << " list";
            shown = list.sidebarRow;
        }
        at = list.name;
        const QPoint over = zoomed(list.over, zoom);
        for (const int notches : {80, -1, 1, -80}) {
            program.wheel(over, notches);
            ASSERT_TRUE(program.waitForStill())
                << "the " << list.name << " list still moves " << kAnswerMs / 1000 << " s after "
                << notches << " notches";
        }
    }
    // Back to the Dashboard, once more proving the window answers.
    ASSERT_NO_FATAL_FAILURE(toPageTop(program, zoom, header, pageTop, at));
    ASSERT_TRUE(program.clickAndWaitForAChange(zoomed(QPoint(120, 165), zoom)))
        << "the window no longer answers: nothing new within " << kAnswerMs / 1000
        << " s of the click on the sidebar, after the " << at << " list, for the Dashboard";
    // A few screens' rows made and dropped, not a loop's hundreds of
    // megabytes.
    EXPECT_LT(program.residentKB() - startKB, 150 * 1024);
    program.key(QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
}

TEST(ListScrollTest, WheelingEveryListToItsEndAndBackKeepsTheWindowAnsweringAt100) {
    wheelEveryList(1);
}

TEST(ListScrollTest, WheelingEveryListToItsEndAndBackKeepsTheWindowAnsweringAt200) {
    wheelEveryList(2);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WindowManager);
    // On the X server, to see the program's windows as the server has them.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
