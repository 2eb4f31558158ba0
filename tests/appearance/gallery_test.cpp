// Facts read off the rendered gallery: the widgets draw with the look's
// colours, the weave only in the carbon look, and the page stays sharp at
// 200 %.
#include "appearance/look.h"
#include "tests/appearance/gallery_support.h"
#include "tests/appearance/test_support.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct ShotCase {
    QString lookId;
    double zoom;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.lookId.toStdString() << "@" << c.zoom;
}

int luma(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

bool near(QRgb a, const QColor& b, int tolerance = 3) {
    return std::abs(qRed(a) - b.red()) <= tolerance &&
           std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

std::string hex(QRgb c) {
    return QColor(c).name().toStdString();
}

// How sharp the edges in a region are: the largest step between two
// horizontally neighbouring pixels, against the region's full contrast. A
// crisp glyph stem goes from background to ink within about one pixel; a
// bitmap scaled up spreads that over two or more.
double edgeSharpness(const QImage& image, QRect r) {
    r = r.intersected(image.rect());
    int lo = 255, hi = 0, step = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const int l = luma(image.pixel(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
            if (x > r.left()) step = std::max(step, std::abs(l - luma(image.pixel(x - 1, y))));
        }
    }
    return hi > lo ? double(step) / (hi - lo) : 0;
}

class GalleryShot_ : public ::testing::TestWithParam<ShotCase> {
protected:
    static GalleryShot shoot(const ShotCase& c) {
        return renderGallery(testEngine(), c.lookId, c.zoom);
    }
    // A point given in page points relative to a named item, in pixels.
    static QPoint at(const GalleryShot& s, const char* name, double x, double y, double zoom) {
        const QRectF r = s.rects.value(QString::fromLatin1(name));
        return QPoint(int(std::floor(r.x() + x * zoom)), int(std::floor(r.y() + y * zoom)));
    }
};

TEST_P(GalleryShot_, DrawsWithTheLooksColours) {
    const ShotCase c = GetParam();
    const Look look = Look::named(c.lookId);
    const GalleryShot s = shoot(c);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    ASSERT_FALSE(s.image.isNull());
    for (const char* name : {"lcd", "keyLit", "textField", "keyUnlit", "plainPanel", "tilePanel",
                             "consolePanel", "displayTitle", "knobHalf", "knobLow", "knobFull"})
        ASSERT_TRUE(s.rects.contains(QString::fromLatin1(name))) << name;
    const double z = c.zoom;

    // The LCD's glass between two scan lines, left of the text and its glow.
    const QRgb glass = s.image.pixel(at(s, "lcd", 4, 1.5, z));
    EXPECT_TRUE(near(glass, look.lcdGlass)) << hex(glass) << " vs " << hex(look.lcdGlass.rgb());
    // A scan line darkens the glass by 22 %.
    const QRgb scan = s.image.pixel(at(s, "lcd", 4, 3.5, z));
    EXPECT_NEAR(qRed(scan), look.lcdGlass.red() * 0.78, 2.5) << hex(scan);
    EXPECT_NEAR(qBlue(scan), look.lcdGlass.blue() * 0.78, 2.5) << hex(scan);

    // A lit key is filled with the accent, an unlit one with the grey face.
    const QRectF lit = s.rects.value("keyLit");
    const QRgb litFace = s.image.pixel(at(s, "keyLit", 3, lit.height() / z / 2, z));
    EXPECT_TRUE(near(litFace, look.accent)) << hex(litFace) << " vs " << hex(look.accent.rgb());
    const QRectF unlit = s.rects.value("keyUnlit");
    const QRgb unlitFace = s.image.pixel(at(s, "keyUnlit", 3, unlit.height() / z / 2, z));
    EXPECT_TRUE(near(unlitFace, QColor(0x37, 0x3B, 0x41), 6)) << hex(unlitFace);

    // The standard controls take their dark palette from the look: a text
    // field's inside is the look's recess colour.
    const QRectF field = s.rects.value("textField");
    const QRgb fieldInside =
        s.image.pixel(at(s, "textField", field.width() / z - 12, field.height() / z / 2, z));
    EXPECT_TRUE(near(fieldInside, look.well, 4))
        << hex(fieldInside) << " vs " << hex(look.well.rgb());

    // Screws: a bright head where they are on, the plate where they are off.
    EXPECT_GT(luma(s.image.pixel(at(s, "consolePanel", 6.5, 6.5, z))), 120);
    EXPECT_LT(luma(s.image.pixel(at(s, "tilePanel", 6.5, 6.5, z))), 110);

    // The dial: a full dial lights the top of its track, a low one does not.
    const QRectF full = s.rects.value("knobFull");
    const double dialX = full.width() / z / 2;
    const QRgb fullTop = s.image.pixel(at(s, "knobFull", dialX, 15 - 19, z));
    const QRgb lowTop =
        s.image.pixel(at(s, "knobLow", s.rects.value("knobLow").width() / z / 2, 15 - 19, z));
    EXPECT_TRUE(near(fullTop, look.accent, 40)) << hex(fullTop);
    EXPECT_TRUE(near(lowTop, look.well, 20)) << hex(lowTop);
}

TEST_P(GalleryShot_, FormControlsDrawWithTheLook) {
    const ShotCase c = GetParam();
    const Look look = Look::named(c.lookId);
    const GalleryShot s = shoot(c);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    for (const char* name : {"segment_1", "toggleOn", "checkOn", "menuDelete", "menuSeparator",
                             "menuEdge", "menuEdit", "toolTipText"})
        ASSERT_TRUE(s.rects.contains(QString::fromLatin1(name))) << name;
    const double z = c.zoom;

    // The chosen segment, an on switch and a checked box are lit in the
    // accent.
    const QRgb segment = s.image.pixel(at(s, "segment_1", 4, 14, z));
    EXPECT_TRUE(near(segment, look.accent)) << hex(segment);
    const QRectF toggle = s.rects.value("toggleOn");
    const QRgb track = s.image.pixel(at(s, "toggleOn", 7, toggle.height() / z / 2, z));
    EXPECT_TRUE(near(track, look.accent)) << hex(track);
    const QRectF check = s.rects.value("checkOn");
    const QRgb box = s.image.pixel(at(s, "checkOn", 4.5, check.height() / z / 2, z));
    EXPECT_TRUE(near(box, look.accent)) << hex(box);

    // The menu: the destructive entry has red letters, the others none; the
    // separator and the edge stand out from the plate around them.
    auto reddest = [&](const char* name) {
        const QRect r = s.rects.value(QString::fromLatin1(name)).toAlignedRect();
        int best = -255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = s.image.pixel(x, y);
                best = std::max(best, qRed(p) - std::max(qGreen(p), qBlue(p)));
            }
        return best;
    };
    EXPECT_GT(reddest("menuDelete"), 120);
    EXPECT_LT(reddest("menuEdit"), 60);
    const QRectF line = s.rects.value("menuSeparator");
    const QPoint onLine(int(line.center().x()), int(line.center().y()));
    const QPoint besideLine = onLine + QPoint(0, int(std::ceil(6 * line.height() / 9)));
    EXPECT_GE(std::abs(luma(s.image.pixel(onLine)) - luma(s.image.pixel(besideLine))), 10);
    const QRectF edge = s.rects.value("menuEdge");
    const QPoint outside(int(edge.left()) - 2, int(edge.center().y()));
    // The plate's light rim lies just inside its dark edge; the menu is drawn
    // at the page's zoom.
    const QPoint onEdge(int(edge.left() + 1.2 * z), int(edge.center().y()));
    EXPECT_GE(std::abs(luma(s.image.pixel(onEdge)) - luma(s.image.pixel(outside))), 8)
        << hex(s.image.pixel(onEdge)) << " " << hex(s.image.pixel(outside));
}

TEST_P(GalleryShot_, WeaveOnlyInTheCarbonLook) {
    const ShotCase c = GetParam();
    const Look look = Look::named(c.lookId);
    const GalleryShot s = shoot(c);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    // Along one row of an empty plate the brushed metal is even; the weave
    // alternates bars and gaps every few points.
    const QRectF plate = s.rects.value("plainPanel");
    const int y = int(plate.y() + 60 * c.zoom);
    int lo = 255, hi = 0;
    for (int x = int(plate.x() + 30 * c.zoom); x < int(plate.x() + 62 * c.zoom); ++x) {
        const int l = luma(s.image.pixel(x, y));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    if (look.carbon) {
        EXPECT_GE(hi - lo, 5);
        EXPECT_DOUBLE_EQ(s.weaveScale, c.zoom) << "the weave is drawn at the page's scale";
    } else {
        EXPECT_LE(hi - lo, 1);
        EXPECT_EQ(s.weaveScale, 0) << "no weave outside the carbon look";
    }
}

TEST_P(GalleryShot_, PageFollowsTheZoom) {
    const ShotCase c = GetParam();
    const GalleryShot s = shoot(c);
    const GalleryShot base = shoot({c.lookId, 1.0});
    ASSERT_TRUE(s.error.isEmpty() && base.error.isEmpty());
    EXPECT_EQ(s.image.size(), QSize(int(kGalleryWidth * c.zoom), int(kGalleryHeight * c.zoom)));
    const QRectF r = s.rects.value("lcd"), r1 = base.rects.value("lcd");
    EXPECT_NEAR(r.x(), r1.x() * c.zoom, 1);
    EXPECT_NEAR(r.width(), r1.width() * c.zoom, 1);
    EXPECT_NEAR(r.height(), r1.height() * c.zoom, 1);
}

INSTANTIATE_TEST_SUITE_P(AllLooks, GalleryShot_,
                         ::testing::Values(ShotCase{"studio", 1.0}, ShotCase{"studio", 2.0},
                                           ShotCase{"ice", 1.0}, ShotCase{"ice", 2.0},
                                           ShotCase{"rose", 1.0}, ShotCase{"rose", 2.0},
                                           ShotCase{"lavender", 1.0}, ShotCase{"lavender", 2.0},
                                           ShotCase{"carbon", 1.0}, ShotCase{"carbon", 2.0},
                                           ShotCase{"graphite", 1.0}, ShotCase{"graphite", 2.0}),
                         [](const auto& info) {
                             return info.param.lookId.toStdString() + "_" +
                                    std::to_string(int(info.param.zoom * 100));
                         });

TEST(GallerySharpness, TextAndSymbolsStaySharpAt200) {
    const GalleryShot big = renderGallery(testEngine(), QStringLiteral("studio"), 2.0);
    const GalleryShot small = renderGallery(testEngine(), QStringLiteral("studio"), 1.0);
    ASSERT_TRUE(big.error.isEmpty() && small.error.isEmpty());
    for (const char* name :
         {"displayTitle", "icons", "keyUnlit", "picker", "segmented", "textField", "checkOn"}) {
        const QRect r = big.rects.value(QString::fromLatin1(name)).toAlignedRect();
        const double sharp = edgeSharpness(big.image, r);
        EXPECT_GE(sharp, 0.7) << name;
        // The same region drawn at 100 % and scaled up as a bitmap, which is
        // what a blurry page would look like, fails the same bar.
        const QRect r1 = small.rects.value(QString::fromLatin1(name)).toAlignedRect();
        const QImage blurred = small.image.copy(r1).scaled(r1.size() * 2, Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation);
        EXPECT_LT(edgeSharpness(blurred, blurred.rect()), 0.7) << name;
    }
}

} // namespace
