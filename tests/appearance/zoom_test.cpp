/*
 * Checks the zoom factor from several sides: how VQZoom clamps and reads a stored factor, how
 * VQZoomCommands steps it by 0.15 between 0.85 and 2.0 and picks fixed levels, what
 * VQZoomCommandsObject offers as shortcuts and titles, and how VQZoomLayout sizes the scaled page.
 * Each fixture test gets its own temporary settings file, so the zoom key starts absent. The
 * commands read and write the factor through that Settings object, and stored() reads it back
 * unclamped.
 */
#include "appearance/kit.h"
#include "platform/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fresh user defaults in a throwaway file for each test.
class ZoomTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir because members are built in declaration order, so the folder exists when
    // the file path is taken.
    Settings settings{dir.filePath(QStringLiteral("defaults.ini"))};
    // The raw stored number, not passed through VQZoom::value; an absent key reads as 0.
    double stored() const { return settings.value(VQZoom::key).toDouble(); }
};

struct ClampCase {
    double in;
    double out;
};

class ZoomClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ZoomClamp, RoundsToHundredthsAndLimits) {
    EXPECT_DOUBLE_EQ(VQZoom::clamp(GetParam().in), GetParam().out) << "in: " << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoomClamp,
    ::testing::Values(ClampCase{1.125, 1.13}, ClampCase{1.005, 1.0}, ClampCase{3.7, 2.0},
                      ClampCase{-1, 0.85}, ClampCase{0, 0.85}, ClampCase{0.85, 0.85},
                      ClampCase{0.844, 0.85}, ClampCase{0.846, 0.85}, ClampCase{2.004, 2.0},
                      ClampCase{1.15 + 0.15, 1.3}, ClampCase{1.994, 1.99},
                      ClampCase{std::numeric_limits<double>::quiet_NaN(), 0.85},
                      ClampCase{std::numeric_limits<double>::infinity(), 2.0},
                      ClampCase{-std::numeric_limits<double>::infinity(), 0.85}));

TEST_F(ZoomTest, ReadingTheStoredFactor) {
    // What VQZoom::value and the host's factor make of what is stored.
    struct Row {
        QVariant stored; // invalid: key absent
        double value;
        double host;
    };
    // A stored 0 and an absent key both read as 1.0 through value, but the host factor clamps the
    // 0 to 0.85. A string that parses counts as its number, and one that does not counts as
    // absent.
    const Row rows[] = {
        {QVariant(), 1.0, 1.0},
        {0.0, 1.0, 0.85},
        {1.125, 1.13, 1.13},
        {1.005, 1.0, 1.0},
        {3.7, 2.0, 2.0},
        {-1.0, 0.85, 0.85},
        {QStringLiteral("1.3"), 1.3, 1.3},
        {QStringLiteral("abc"), 1.0, 1.0},
    };
    for (const Row& row : rows) {
        if (row.stored.isValid())
            settings.setValue(VQZoom::key, row.stored);
        else
            settings.remove(VQZoom::key);
        EXPECT_DOUBLE_EQ(VQZoom::value(settings), row.value) << row.stored.toString().toStdString();
        EXPECT_DOUBLE_EQ(VQZoom::hostFactor(settings), row.host)
            << row.stored.toString().toStdString();
    }
}

TEST_F(ZoomTest, ZoomInWalksUpToTheLimitAndStays) {
    // Each press adds 0.15 to the default 1.0 and clamps, so 1.9 + 0.15 becomes 2.0 and later
    // presses stay there.
    const double expected[] = {1.15, 1.3, 1.45, 1.6, 1.75, 1.9, 2.0, 2.0};
    for (double e : expected) {
        VQZoomCommands::zoomIn(settings);
        EXPECT_DOUBLE_EQ(stored(), e);
    }
}

TEST_F(ZoomTest, ZoomOutWalksDownToTheLimitAndStays) {
    VQZoomCommands::zoomOut(settings);
    EXPECT_DOUBLE_EQ(stored(), 0.85);
    VQZoomCommands::zoomOut(settings);
    EXPECT_DOUBLE_EQ(stored(), 0.85);

    settings.setValue(VQZoom::key, 2.0);
    // Seven steps down from 2.0 reach 0.95; the next one, 0.80, is clamped to 0.85.
    const double expected[] = {1.85, 1.7, 1.55, 1.4, 1.25, 1.1, 0.95, 0.85, 0.85};
    for (double e : expected) {
        VQZoomCommands::zoomOut(settings);
        EXPECT_DOUBLE_EQ(stored(), e);
    }
}

TEST_F(ZoomTest, LevelsAndStepsFromOffGridLevels) {
    EXPECT_EQ(VQZoomCommands::levels(), (QList<int>{85, 100, 115, 130, 150, 175, 200}));
    EXPECT_EQ(VQZoomCommands::levelTitle(85), QStringLiteral("85%"));

    VQZoomCommands::chooseLevel(settings, 150);
    EXPECT_DOUBLE_EQ(stored(), 1.5);
    // Steps are relative to the current factor, not to the next listed level: 1.5 goes to 1.65,
    // not 1.75.
    VQZoomCommands::zoomIn(settings);
    EXPECT_DOUBLE_EQ(stored(), 1.65);

    VQZoomCommands::chooseLevel(settings, 175);
    EXPECT_DOUBLE_EQ(stored(), 1.75);
    VQZoomCommands::zoomOut(settings);
    EXPECT_DOUBLE_EQ(stored(), 1.6);

    VQZoomCommands::actualSize(settings);
    EXPECT_DOUBLE_EQ(stored(), 1.0);
}

TEST_F(ZoomTest, StoredZeroDrawsSmallButZoomsInFromOne) {
    settings.setValue(VQZoom::key, 0.0);
    // A stored 0 is drawn at the lower limit, yet zoomIn starts from value's 1.0 and stores 1.15.
    EXPECT_DOUBLE_EQ(VQZoom::hostFactor(settings), 0.85);
    VQZoomCommands::zoomIn(settings);
    EXPECT_DOUBLE_EQ(stored(), 1.15);
}

TEST_F(ZoomTest, AbsentKeyZoomsInToOneFifteen) {
    ASSERT_FALSE(settings.contains(VQZoom::key));
    VQZoomCommands::zoomIn(settings);
    EXPECT_DOUBLE_EQ(stored(), 1.15);
}

TEST(ZoomCommandsObject, ZoomInAnswersBothPlusAndEquals) {
    VQZoomCommandsObject commands(nullptr);
    EXPECT_EQ(commands.zoomInShortcuts(), (QStringList{"Ctrl++", "Ctrl+="}));
    EXPECT_EQ(commands.zoomOutShortcuts(), QStringList{"Ctrl+-"});
    EXPECT_EQ(commands.actualSizeShortcuts(), QStringList{"Ctrl+0"});
    EXPECT_EQ(commands.actualSizeTitle(), QStringLiteral("Actual Size (100%)"));
}

struct LayoutCase {
    const char* name;
    double zoom;
    double width, height;         // laid out at
    double pageWidth, pageHeight; // scaled page
    bool scrollBars;
};

class ZoomHostLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ZoomHostLayout, InTheDefaultWindow) {
    const LayoutCase& c = GetParam();
    // The laid-out size is the window divided by the zoom, raised to the minimum 1180x760, and the
    // page is that size times the zoom. At 1.3, 1380/1.3 ≈ 1061.5 is raised to 1180, so the page
    // is 1534 wide, wider than the window, and scroll bars show.
    const VQZoomLayout l = VQZoomLayout::compute(QSizeF(1380, 900), QSizeF(1180, 760), c.zoom);
    EXPECT_NEAR(l.width, c.width, 0.05);
    EXPECT_NEAR(l.height, c.height, 0.05);
    EXPECT_NEAR(l.pageWidth, c.pageWidth, 1e-9);
    EXPECT_NEAR(l.pageHeight, c.pageHeight, 1e-9);
    EXPECT_EQ(l.scrollBars, c.scrollBars);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoomHostLayout,
    ::testing::Values(LayoutCase{"at100", 1.0, 1380, 900, 1380, 900, false},
                      LayoutCase{"at130", 1.3, 1180, 760, 1534, 988, true},
                      LayoutCase{"at85", 0.85, 1623.53, 1058.82, 1380, 900, false},
                      LayoutCase{"at115", 1.15, 1200, 782.61, 1380, 900, false},
                      LayoutCase{"at200", 2.0, 1180, 760, 2360, 1520, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomHostLayoutEdge, OnePointOfOverflowShowsNoScrollBars) {
    // The minimum height scaled is exactly one point taller than the host.
    const VQZoomLayout one = VQZoomLayout::compute(QSizeF(1000, 759), QSizeF(960, 760), 1.0);
    EXPECT_DOUBLE_EQ(one.pageHeight, 760);
    EXPECT_FALSE(one.scrollBars);
    // Here the page is 1.5 points taller than the host, past the one-point allowance, so scroll
    // bars show; 1.1 points of width does the same.
    const VQZoomLayout more = VQZoomLayout::compute(QSizeF(1000, 758.5), QSizeF(960, 760), 1.0);
    EXPECT_TRUE(more.scrollBars);
    const VQZoomLayout wide = VQZoomLayout::compute(QSizeF(958.9, 800), QSizeF(960, 760), 1.0);
    EXPECT_TRUE(wide.scrollBars);
}

} // namespace
