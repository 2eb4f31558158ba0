// Where the main window opens: the remembered place while it can be
// grabbed on some screen, else the default size centred on the primary one.
#include "shell/windowmemory.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the stored frame (nullopt when nothing is stored), whether it was
// maximised, the screens' rectangles, and the placement expected back.
struct PlacementCase {
    const char* name;
    std::optional<QRect> stored;
    bool maximized;
    QList<QRect> screens;
    WindowMemory::Placement expected;
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

const QSize kDefault(1380, 900);
const QSize kMinimum(900, 600);
const QRect kPrimary(0, 0, 1920, 1080);
// kRight lies to the right of kPrimary and starts at its right edge, x 1920.
const QRect kRight(1920, 0, 1280, 1024);

// Frame and maximised are compared separately, so a failure says which one is wrong.
TEST_P(Placement, FromTheStoredFrame) {
    const PlacementCase& c = GetParam();
    const WindowMemory::Placement got =
        WindowMemory::placement(c.stored, c.maximized, c.screens, kDefault, kMinimum);
    EXPECT_EQ(got.frame, c.expected.frame);
    EXPECT_EQ(got.maximized, c.expected.maximized);
}

// The centred default on kPrimary sits at (1920 - 1380) / 2 = 270 across and (1080 - 900) / 2 = 90
// down. A frame with 60 points on screen (-940 + 1000) falls back, while one with 120 points (1920
// - 1800) stays. A stored maximised flag is kept even when the frame falls back, and a frame
// smaller than the minimum grows from its own top-left corner.
INSTANTIATE_TEST_SUITE_P(
    Table, Placement,
    ::testing::Values(
        PlacementCase{
            "nothing stored", std::nullopt, false, {kPrimary}, {QRect(270, 90, 1380, 900), false}},
        PlacementCase{"stored on the primary screen",
                      QRect(100, 80, 1000, 700),
                      false,
                      {kPrimary},
                      {QRect(100, 80, 1000, 700), false}},
        PlacementCase{"stored maximised",
                      QRect(100, 80, 1000, 700),
                      true,
                      {kPrimary},
                      {QRect(100, 80, 1000, 700), true}},
        PlacementCase{"on the second screen",
                      QRect(2000, 100, 1000, 700),
                      false,
                      {kPrimary, kRight},
                      {QRect(2000, 100, 1000, 700), false}},
        PlacementCase{"the second screen is gone",
                      QRect(2000, 100, 1000, 700),
                      true,
                      {kPrimary},
                      {QRect(270, 90, 1380, 900), true}},
        PlacementCase{"far off every screen",
                      QRect(5000, 4000, 1000, 700),
                      false,
                      {kPrimary, kRight},
                      {QRect(270, 90, 1380, 900), false}},
        PlacementCase{"title above the screen's top",
                      QRect(100, -200, 1000, 700),
                      false,
                      {kPrimary},
                      {QRect(270, 90, 1380, 900), false}},
        PlacementCase{"only 60 points showing at the left",
                      QRect(-940, 100, 1000, 700),
                      false,
                      {kPrimary},
                      {QRect(270, 90, 1380, 900), false}},
        PlacementCase{"120 points showing at the right",
                      QRect(1800, 100, 1000, 700),
                      false,
                      {kPrimary},
                      {QRect(1800, 100, 1000, 700), false}},
        PlacementCase{"smaller than the minimum grows",
                      QRect(100, 100, 300, 200),
                      false,
                      {kPrimary},
                      {QRect(100, 100, 900, 600), false}},
        PlacementCase{"a small primary screen clips the default",
                      std::nullopt,
                      false,
                      {QRect(0, 0, 1280, 800)},
                      {QRect(0, 0, 1280, 800), false}},
        PlacementCase{
            "no screen at all", std::nullopt, false, {}, {QRect(0, 0, 1380, 900), false}}),
    [](const auto& info) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes '_': "nothing stored" becomes "nothing_stored". The cast keeps std::isalnum away
        // from negative char values.
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

} // namespace
