/*
 * Tests the pure geometry and rule helpers behind the widget skin. BrushedLines bands are checked
 * for their opacity cycle, spacing, clipping and inset at rounded corners, and Skin::stripes for
 * its scan lines. Weave::render is checked for its checkerboard pattern and scaling, and the knob
 * helpers for dragging, stepping, position and text. Further tests cover a key's accessible-name
 * fallback, the symbol table against the names the screens use, and SymbolImage::render for
 * colour, size and empty input.
 */
#include "appearance/widgets.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The bands of a path, each as the rectangle around it.
QList<QRectF> bandsOf(const QPainterPath& path) {
    QList<QRectF> bands;
    // toSubpathPolygons gives one polygon per subpath in the order they were added, so bands[k] is
    // the k-th stripe.
    for (const QPolygonF& band : path.toSubpathPolygons())
        bands.append(band.boundingRect());
    return bands;
}

TEST(BrushedLines, OpacitiesRepeatEveryThirteenLines) {
    // The opacity list is read at a few sample lines, and the loop checks over the first 40 lines
    // that line k and line k + 13 get exactly the same opacity.
    EXPECT_DOUBLE_EQ(BrushedLines::opacity(0), 0.02);
    EXPECT_NEAR(BrushedLines::opacity(1), 0.0238, 5e-5);
    EXPECT_NEAR(BrushedLines::opacity(2), 0.0277, 5e-5);
    EXPECT_NEAR(BrushedLines::opacity(6), 0.0431, 5e-5);
    EXPECT_NEAR(BrushedLines::opacity(7), 0.0219, 5e-5);
    for (int k = 0; k < 40; ++k)
        EXPECT_DOUBLE_EQ(BrushedLines::opacity(k), BrushedLines::opacity(k + 13));
}

TEST(BrushedLines, FivePointPlateHasThreeLines) {
    // With no corner radius, a 5-point plate gets a 1-point band every 2 points: at y 0, 2 and 4.
    const QList<BrushedLines::Band> bands = BrushedLines::bands(100, 5, 0);
    ASSERT_EQ(bands.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bands[k].rect, QRectF(0, 2 * k, 100, 1)) << k;
        EXPECT_DOUBLE_EQ(bands[k].opacity, BrushedLines::opacity(k)) << k;
    }
    // A plate of an odd height ends in a band cut to what is left.
    EXPECT_EQ(BrushedLines::bands(100, 4.5, 0).last().rect, QRectF(0, 4, 100, 0.5));
    // A zero or negative height, or a zero width, yields no bands at all.
    EXPECT_TRUE(BrushedLines::bands(100, 0, 10).isEmpty());
    EXPECT_TRUE(BrushedLines::bands(100, -3, 10).isEmpty());
    EXPECT_TRUE(BrushedLines::bands(0, 30, 10).isEmpty());
}

TEST(BrushedLines, BandsStayInsideTheRoundedCorners) {
    const double w = 200, h = 60, r = 10;
    const QList<BrushedLines::Band> bands = BrushedLines::bands(w, h, r);
    // A 60-point plate with a band every 2 points holds 30 bands.
    ASSERT_EQ(bands.size(), 30);
    for (const BrushedLines::Band& band : bands) {
        const QRectF& b = band.rect;
        // A band's left inset equals its right inset, so each band is centred across the plate.
        EXPECT_NEAR(b.left(), w - b.right(), 1e-9) << "centred at y " << b.top();
        // Both ends of both edges lie inside the rounded rectangle.
        for (double y : {b.top(), b.bottom()}) {
            // dy is how far the edge reaches into a corner's height, and allowed is the circle's
            // inset there. At y 0 with r 10, dy is 10 and the inset is 10; at y 30, dy is 0 and
            // the inset is 0.
            const double dy = y < r ? r - y : (y > h - r ? y - (h - r) : 0);
            const double allowed = r - std::sqrt(std::max(0.0, r * r - dy * dy));
            EXPECT_GE(b.left() + 1e-9, allowed) << "y " << y;
        }
    }
    // Away from the corners a band spans the whole plate.
    EXPECT_EQ(bands[15].rect, QRectF(0, 30, 200, 1));
    // The first band starts where the corner lets it: 10 points in at y 0.
    EXPECT_DOUBLE_EQ(bands[0].rect.left(), 10);
}

TEST(Stripes, ScanLinesEveryThreePointsAndInsideTheCorners) {
    // Over a 12-point height, a 1-point scan line every 3 points gives four bands with tops 0, 3,
    // 6 and 9.
    const QList<QRectF> bands = bandsOf(Skin::stripes(80, 12, 3, 6));
    ASSERT_EQ(bands.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(bands[k].top(), 3 * k) << k;
        EXPECT_DOUBLE_EQ(bands[k].height(), 1) << k;
    }
    // The first band starts inside the rounded corner, the middle ones span
    // the full width.
    EXPECT_GT(bands[0].left(), 0);
    // The band at y 6 lies below the rounded corners, so it spans the full 80 points.
    EXPECT_EQ(bands[2], QRectF(0, 6, 80, 1));
}

TEST(Weave, CellsAlternateLikeACheckerboard) {
    // At scale 1 the image has the same pixel size as the given width and height.
    const QImage image = Weave::render(16, 8, 1.0, 0);
    ASSERT_EQ(image.size(), QSize(16, 8));
    const QRgb base = qRgb(0x18, 0x19, 0x1B);
    // Outside every cell: the base colour.
    EXPECT_EQ(image.pixel(4, 5), base);  // below the horizontal bar at (0.5, 0.5) 7 x 3
    EXPECT_EQ(image.pixel(14, 5), base); // right of the vertical bar at (8.5, 0.5) 3 x 7
    // This pixel lies inside the vertical bar, so it must differ from the base colour.
    EXPECT_EQ(image.pixel(10, 7) == base, false) << "inside the vertical bar";
    // Inside the bars the gradient lifts the top-left and darkens the
    // bottom-right.
    EXPECT_GT(qRed(image.pixel(1, 1)), qRed(base));
    // In the bottom-right of the bar the colour is at most the base colour, never brighter.
    EXPECT_LT(qRed(image.pixel(10, 6)), qRed(base) + 1);
    EXPECT_NE(image.pixel(4, 2), base);
    // At twice the scale the image doubles and keeps the pattern.
    const QImage sharp = Weave::render(16, 8, 2.0, 0);
    EXPECT_EQ(sharp.size(), QSize(32, 16));
    // Pixel (9, 11) at scale 2 maps to (4.5, 5.5) at scale 1, which is below the horizontal bar
    // like (4, 5), so it must still be the base colour.
    EXPECT_EQ(sharp.pixel(9, 11), base);
}

// One drag case: the value range, the starting value, the vertical drag distance and the value the
// drag must produce.
struct KnobCase {
    const char* name;
    double lower, upper, start, dy;
    double expected;
};

class KnobDrag : public ::testing::TestWithParam<KnobCase> {};

TEST_P(KnobDrag, SetsTheValueFromTheStartAndDistance) {
    const KnobCase& c = GetParam();
    // The table shows 150 points of upward drag cover the whole range, with the result clamped to
    // it. On 0..100, 15 points up moves by 10, from 50 to 60. Dragging down from the lower end
    // stays at 0, and an empty range returns its only value.
    EXPECT_NEAR(Skin::knobDrag(c.start, c.dy, c.lower, c.upper), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, KnobDrag,
                         ::testing::Values(KnobCase{"up75", 0, 1, 0, -75, 0.5},
                                           KnobCase{"up150", 0, 1, 0, -150, 1},
                                           KnobCase{"up300", 0, 1, 0, -300, 1},
                                           KnobCase{"down", 0, 1, 0, 40, 0},
                                           KnobCase{"sideways", 0, 1, 0.3, 0, 0.3},
                                           KnobCase{"wideRange", 0, 100, 50, -15, 60},
                                           KnobCase{"emptyRange", 5, 5, 5, -200, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KnobRules, AdjustPositionAndSpokenValue) {
    // A step moves by 5 % of the range and is clamped: 98 + 5 ends at 100, and 1 - 5 ends at 0. An
    // empty range stays put.
    EXPECT_DOUBLE_EQ(Skin::knobAdjust(50, 0, 100, 1), 55);
    EXPECT_DOUBLE_EQ(Skin::knobAdjust(50, 0, 100, -1), 45);
    EXPECT_DOUBLE_EQ(Skin::knobAdjust(98, 0, 100, 1), 100);
    EXPECT_DOUBLE_EQ(Skin::knobAdjust(1, 0, 100, -1), 0);
    EXPECT_DOUBLE_EQ(Skin::knobAdjust(5, 5, 5, 1), 5);
    // Position is the fraction of the way from lower to upper. An empty range gives 0 instead of
    // dividing by zero, and values outside the range are not clamped, so 2 on 0..1 gives 2.
    EXPECT_DOUBLE_EQ(Skin::knobPosition(0.5, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(Skin::knobPosition(5, 5, 5), 0);
    EXPECT_DOUBLE_EQ(Skin::knobPosition(2, 0, 1), 2) << "not clamped";
    // The value is spoken with two decimals; 0.125 gives "0.12".
    EXPECT_EQ(Skin::knobValueText(3), QStringLiteral("3.00"));
    EXPECT_EQ(Skin::knobValueText(0.125), QStringLiteral("0.12"));
}

TEST(KeyRules, AccessibilityName) {
    // The visible label is used when present, then the symbol name, and "button" when both are
    // empty.
    EXPECT_EQ(Skin::keyAccessibleName("Money in", "plus.circle"), QStringLiteral("Money in"));
    EXPECT_EQ(Skin::keyAccessibleName("", "chevron.left"), QStringLiteral("chevron.left"));
    EXPECT_EQ(Skin::keyAccessibleName("", ""), QStringLiteral("button"));
}

TEST(SymbolTable, EveryNamedSymbolHasShippedPaths) {
    // The names the shell and the screens use.
    const QStringList used = {"lock.shield.fill",
                              "lock.shield",
                              "building.columns",
                              "banknote",
                              "creditcard",
                              "dollarsign.circle",
                              "briefcase",
                              "iphone",
                              "wallet.pass",
                              "gauge.with.dots.needle.67percent",
                              "list.bullet.rectangle",
                              "doc.text",
                              "music.note.list",
                              "music.note",
                              "calendar",
                              "chart.bar.xaxis",
                              "hand.wave",
                              "plus.forwardslash.minus",
                              "bell.badge",
                              "square.and.arrow.down",
                              "square.and.arrow.up",
                              "paintpalette",
                              "info.circle",
                              "plus",
                              "plus.circle",
                              "minus.circle",
                              "arrow.left.arrow.right",
                              "questionmark.circle",
                              "chevron.left",
                              "chevron.right",
                              "chevron.left.2",
                              "chevron.right.2",
                              "arrow.down.circle",
                              "arrow.up.circle",
                              "checkmark",
                              "chevron.up.chevron.down",
                              "folder"};
    // Each used symbol needs a shipped file in both weights, and its path data must begin with an
    // SVG move-to command, "M".
    for (const QString& name : used) {
        for (const QString& weight : {QStringLiteral("regular"), QStringLiteral("bold")}) {
            const QString file = Symbols::fileFor(name, weight);
            EXPECT_TRUE(QFile::exists(file)) << name.toStdString() << " " << file.toStdString();
            EXPECT_TRUE(Symbols::path(name, weight).startsWith(QLatin1Char('M')))
                << name.toStdString();
        }
    }
    // The table must hold exactly as many names as this list.
    EXPECT_EQ(Symbols::names().size(), used.size());
    EXPECT_TRUE(Symbols::fileFor("lock.shield.fill").endsWith("-fill.svg"));
    // A lock, not a shield with a tick (which reads "verified").
    EXPECT_TRUE(Symbols::fileFor("lock.shield.fill").endsWith("/lock-fill.svg"));
    // An unknown name is not in the table and gives an empty path.
    EXPECT_FALSE(Symbols::has("no.such.symbol"));
    EXPECT_TRUE(Symbols::path("no.such.symbol").isEmpty());
}

TEST(SymbolImage, DrawsTheSymbolInItsColourAndNothingForUnknownNames) {
    const QColor accent(0xFF, 0x8A, 0x1F);
    // The image is size by size pixels, with the symbol drawn in the given colour on a transparent
    // background.
    const QImage plus = SymbolImage::render("plus", "regular", accent, 32);
    ASSERT_EQ(plus.size(), QSize(32, 32));
    // The plus's bar crosses the middle; the corners stay empty.
    EXPECT_EQ(QColor(plus.pixel(16, 16)).rgb(), accent.rgb());
    EXPECT_EQ(qAlpha(plus.pixel(16, 16)), 255);
    EXPECT_EQ(qAlpha(plus.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(plus.pixel(30, 30)), 0);
    // Twice the pixels, the same picture at twice the scale.
    const QImage sharp = SymbolImage::render("plus", "regular", accent, 64);
    EXPECT_EQ(sharp.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(sharp.pixel(32, 32)), 255);
    EXPECT_EQ(qAlpha(sharp.pixel(2, 2)), 0);
    // Another colour is another picture.
    EXPECT_EQ(QColor(SymbolImage::render("plus", "regular", Qt::green, 32).pixel(16, 16)).rgb(),
              QColor(Qt::green).rgb());
    // An unknown symbol or a zero size gives a null image rather than an empty picture.
    EXPECT_TRUE(SymbolImage::render("no.such.symbol", "regular", accent, 32).isNull());
    EXPECT_TRUE(SymbolImage::render("plus", "regular", accent, 0).isNull());
}

} // namespace
