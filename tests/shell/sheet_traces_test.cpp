// Closing a sheet leaves nothing of it, and nothing it changed, half drawn
// in the window. The window is drawn by Qt's software renderer (as on a
// machine without a GPU), which redraws only what changed: what is compared
// is what it left in the window's backing store once the sheet went,
// against the whole window drawn afresh, and, after a cancel, against the
// window before the sheet came.
#include "tests/shell/shell_harness.h"

#include "tests/shell/seed.h"
#include "tests/support/times.h"
#include "ui/rootstate.h"
#include "ui/screen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Cancel (Done on the help) or the sheet's confirming button.
enum class Close { cancel, save };

struct SheetCase {
    const char* name;
    Screen::Value screen; // where the sheet is opened from
    std::function<TLSheet(const Book&)> sheet;
    // Fills in what a new record needs before it can be saved; empty when
    // the sheet can be saved as it opens.
    std::function<void(QObject* model, const QString& folder)> fill;
    bool saves = true; // the help has nothing to save
};

struct Look {
    const char* id;
    double zoom;
    QSize window; // the smallest at 100 %, the default at 200 %
};

// A bank file of two lines in the folder.
QString bankFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/march.csv");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("Date,Description,Amount\n2026-03-02,Shop 1,-4.25\n2026-03-03,Shop 2,-9.50\n");
    return path;
}

const SheetCase kSheets[] = {
    {"NewTx", Screen::Value::dashboard, [](const Book&) { return TLSheet::newTx(false); },
     [](QObject* model, const QString&) {
         model->setProperty("amount", QStringLiteral("12.50"));
         model->setProperty("payee", QStringLiteral("Corner grocery"));
     }},
    {"EditTx",
     Screen::Value::register_,
     [](const Book& book) { return TLSheet::editTx(book.transactions.first()); },
     {}},
    {"Transfer", Screen::Value::accounts, [](const Book&) { return TLSheet::transfer(); },
     [](QObject* model, const QString&) { model->setProperty("amount", QStringLiteral("25")); }},
    {"NewBill", Screen::Value::bills, [](const Book&) { return TLSheet::newBill(); },
     [](QObject* model, const QString&) {
         model->setProperty("name", QStringLiteral("Water"));
         model->setProperty("amount", QStringLiteral("30"));
     }},
    {"EditBill",
     Screen::Value::bills,
     [](const Book& book) { return TLSheet::editBill(book.bills.first()); },
     {}},
    {"PayBill",
     Screen::Value::bills,
     [](const Book& book) { return TLSheet::payBill(book.bills.first()); },
     {}},
    {"NewRoyalty", Screen::Value::royalties, [](const Book&) { return TLSheet::newRoyalty(); },
     [](QObject* model, const QString&) { model->setProperty("payer", QStringLiteral("BMI")); }},
    {"EditRoyalty",
     Screen::Value::royalties,
     [](const Book& book) { return TLSheet::editRoyalty(book.royalties.first()); },
     {}},
    {"ReceiveRoyalty",
     Screen::Value::royalties,
     [](const Book& book) { return TLSheet::receiveRoyalty(book.royalties.first()); },
     {}},
    {"NewAccount", Screen::Value::accounts, [](const Book&) { return TLSheet::newAccount(); },
     [](QObject* model, const QString&) { model->setProperty("name", QStringLiteral("Cash")); }},
    {"EditAccount",
     Screen::Value::accounts,
     [](const Book& book) { return TLSheet::editAccount(book.accounts.first()); },
     {}},
    {"Import", Screen::Value::register_, [](const Book&) { return TLSheet::importCSV(); },
     [](QObject* model, const QString& folder) {
         QMetaObject::invokeMethod(model, "loadFile", Q_ARG(QString, bankFile(folder)));
     }},
    {"Help", Screen::Value::dashboard, [](const Book&) { return TLSheet::help(); }, {}, false},
};

void PrintTo(Close close, std::ostream* out) {
    *out << (close == Close::cancel ? "closed by Cancel" : "closed by saving");
}
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.id << " at " << look.zoom * 100 << " %";
}

// Lets the window draw until it has nothing more to draw: the screen's
// switch and any other animation run out within a few seconds.
bool drawnOut(QQuickWindow* window) {
    QElapsedTimer time;
    time.start();
    while (time.elapsed() < 5000) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        if (!swapped.wait(300)) return true;
    }
    return false;
}

// The model of the sheet's view.
QObject* sheetModel(const ShellHarness& shell) {
    QQuickItem* host = shell.find(QStringLiteral("sheet"));
    if (!host) return nullptr;
    const auto objects = host->findChildren<QObject*>();
    for (QObject* o : objects)
        if (o->inherits("SheetModel")) return o;
    return nullptr;
}

// The whole window drawn afresh, as the renderer draws it after a resize:
// once wider, then back at its size.
QImage drawnAfresh(QQuickWindow* window) {
    const QSize size = window->size();
    for (const QSize s : {size + QSize(1, 0), size}) {
        window->resize(s);
        if (!drawnOut(window) || window->size() != s) return {};
    }
    return shown(window);
}

// How many pixels differ between two pictures of the window and where, or
// "none".
std::string differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "the size";
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QRect where;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (p[col] != q[col]) {
                ++count;
                where |= QRect(col, row, 1, 1);
            }
    }
    if (count == 0) return "none";
    return std::to_string(count) + " pixels in " + std::to_string(where.width()) + "x" +
           std::to_string(where.height()) + " at " + std::to_string(where.x()) + "," +
           std::to_string(where.y());
}

class SheetTraces : public ::testing::TestWithParam<std::tuple<Look, Close>> {
protected:
    FixedClock clock{newYorkTime(2026, 3, 11, 10), newYorkZone()};
    ScopedClock pin{clock};
};

// Every sheet in turn in one window, each opened from its screen and
// closed with a click.
TEST_P(SheetTraces, AClosedSheetLeavesNoPixelBehind) {
    const auto& [look, close] = GetParam();
    ShellHarness::Options options;
    options.look = QString::fromLatin1(look.id);
    options.zoom = look.zoom;
    options.size = look.window;
    options.seed = [this](Store& store) { seedBook(store, clock.now()); };
    ShellHarness shell(options);
    QQuickWindow* window = shell.window();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    auto* nav = qobject_cast<RootState*>(shell.nav());
    ASSERT_TRUE(nav);

    for (const SheetCase& c : kSheets) {
        if (close == Close::save && !c.saves) continue;
        SCOPED_TRACE(c.name);
        nav->go(c.screen);
        shell.settle();
        ASSERT_TRUE(drawnOut(window));
        const QImage before = shown(window);

        nav->open(c.sheet(shell.store->book()));
        shell.settle();
        ASSERT_TRUE(drawnOut(window));
        ASSERT_TRUE(nav->sheetOpen());
        if (close == Close::cancel) {
            QQuickItem* cancel = shell.find(QStringLiteral("cancelButton"));
            if (!cancel) cancel = shell.find(QStringLiteral("doneButton"));
            ASSERT_TRUE(cancel);
            shell.click(cancel);
        } else {
            QObject* model = sheetModel(shell);
            ASSERT_TRUE(model);
            if (c.fill) c.fill(model, shell.folder.path());
            ASSERT_TRUE(
                QTest::qWaitFor([model] { return model->property("canSave").toBool(); }, 10000));
            shell.settle();
            shell.click(shell.find(QStringLiteral("saveButton")));
        }
        // The import closes its sheet once its lines are in the book.
        ASSERT_TRUE(QTest::qWaitFor([nav] { return !nav->sheetOpen(); }, 10000));
        ASSERT_TRUE(drawnOut(window));

        const QImage after = shown(window);
        const QImage fresh = drawnAfresh(window);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_EQ(differences(after, fresh), "none") << "left behind";
        if (close == Close::cancel) {
            EXPECT_EQ(differences(after, before), "none") << "changed by a cancel";
        }
    }
}

std::string closeName(const ::testing::TestParamInfo<std::tuple<Look, Close>>& info) {
    return std::get<1>(info.param) == Close::cancel ? "Cancel" : "Save";
}

// One suite per look and zoom, each a ctest entry of its own.
INSTANTIATE_TEST_SUITE_P(Studio100, SheetTraces,
                         ::testing::Combine(::testing::Values(Look{"studio", 1, QSize(900, 600)}),
                                            ::testing::Values(Close::cancel, Close::save)),
                         closeName);
INSTANTIATE_TEST_SUITE_P(Carbon100, SheetTraces,
                         ::testing::Combine(::testing::Values(Look{"carbon", 1, QSize(900, 600)}),
                                            ::testing::Values(Close::cancel, Close::save)),
                         closeName);
INSTANTIATE_TEST_SUITE_P(Studio200, SheetTraces,
                         ::testing::Combine(::testing::Values(Look{"studio", 2, QSize(1380, 900)}),
                                            ::testing::Values(Close::cancel, Close::save)),
                         closeName);
INSTANTIATE_TEST_SUITE_P(Carbon200, SheetTraces,
                         ::testing::Combine(::testing::Values(Look{"carbon", 2, QSize(1380, 900)}),
                                            ::testing::Values(Close::cancel, Close::save)),
                         closeName);

} // namespace
