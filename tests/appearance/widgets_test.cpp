// The widgets and kit controls driven through their QML, offscreen.
#include "appearance/kit.h"
#include "appearance/pictures.h"
#include "appearance/widgets.h"
#include "platform/settings.h"
#include "tests/appearance/test_support.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

TEST(Key, SizesPaddingAndAccessibility) {
    // The probe Text is not a key: it sets "MONEY IN" in a tracked, heavy 10.5-point font, and its
    // implicitWidth supplies the title's width in the width check below.
    Scene s(R"(
        Row {
            Key { objectName: "titled"; title: "Money in"; icon: "plus.circle" }
            Key { objectName: "iconOnly"; icon: "chevron.left" }
            Key { objectName: "bare" }
            Key { objectName: "wide"; title: "Money in"; icon: "plus.circle"; wide: true }
            Text { objectName: "probe"; text: "MONEY IN"
                   font: EFonts.tracked(EFonts.body(10.5, EFonts.Heavy), 0.8) }
        })");
    // Each test checks the window first, so a scene whose QML fails to load reports the
    // component's errorString instead of reaching the item lookups.
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* titled = s.item("titled");
    QQuickItem* iconOnly = s.item("iconOnly");
    QQuickItem* bare = s.item("bare");
    ASSERT_TRUE(titled && iconOnly && bare);

    // With 10 points of padding on each side, 20 of the expected width comes from padding alone.
    EXPECT_GE(titled->height(), 28);
    EXPECT_EQ(num(titled, "sidePadding"), 10);
    // Symbol, 5 points, the title and 10 points on each side.
    EXPECT_NEAR(titled->width(), 20 + 5 + 11 * 1.2 + s.item("probe")->implicitWidth(), 0.5);
    EXPECT_EQ(titled->property("Accessible.name").toString(), QString());
    // Icon-only keys pad 8 on each side rather than 10, and a key with neither title nor icon is
    // exactly 30 by 28, the floor the other two are held to.
    EXPECT_EQ(num(iconOnly, "sidePadding"), 8);
    EXPECT_GE(iconOnly->width(), 30);
    EXPECT_GE(iconOnly->height(), 28);
    EXPECT_EQ(bare->width(), 30);
    EXPECT_EQ(bare->height(), 28);
    EXPECT_EQ(s.item("wide")->size(), titled->size()) << "wide changes nothing";
}

TEST(Key, ClickRunsTheAction) {
    // The key sits at (20, 20), so the click at (30, 30) lands 10 points inside it.
    Scene s(R"(Key { objectName: "key"; x: 20; y: 20; title: "Pay"; lit: true })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* key = s.item("key");
    QSignalSpy clicked(key, SIGNAL(clicked()));
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicked.count(), 1);
    // Focus is forced first so that the Space key press reaches the key.
    key->forceActiveFocus();
    QTest::keyClick(s.window.get(), Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(Knob, DragSweepsTheRangeOverOneHundredFiftyPoints) {
    Scene s(R"(Knob { objectName: "knob"; x: 100; y: 200; label: "Gain"; value: 0 })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* knob = s.item("knob");
    // The press point is horizontally centred and 15 points below the knob's top, and every step
    // below moves only vertically from it.
    const QPoint centre = knob->mapToScene(QPointF(knob->width() / 2, 15)).toPoint();
    struct Step {
        int dy;
        double value;
    };
    // One drag, checked along the way: up 75, up 150, up 300, back to up 75.
    QTest::mousePress(s.window.get(), Qt::LeftButton, {}, centre);
    // The value is the upward offset from the press point over 150, clamped to the range. -75
    // gives 75 / 150 = 0.5 and -150 gives 1.0. -300 would give 2.0 and stops at 1.0. Returning to
    // -75 gives 0.5 again, so clamping does not move the drag's origin.
    for (Step step : {Step{-75, 0.5}, Step{-150, 1.0}, Step{-300, 1.0}, Step{-75, 0.5}}) {
        QTest::mouseMove(s.window.get(), centre + QPoint(0, step.dy));
        EXPECT_NEAR(num(knob, "value"), step.value, 1e-9) << step.dy;
    }
    // The release comes at the last step, which leaves the value at 0.5 for the next drag.
    QTest::mouseRelease(s.window.get(), Qt::LeftButton, {}, centre + QPoint(0, -75));
    EXPECT_FALSE(knob->property("dragging").toBool());

    // A new drag starts from where the last one left the value; downwards
    // beyond the range stops at the lower end.
    QTest::mousePress(s.window.get(), Qt::LeftButton, {}, centre);
    // The new drag starts from 0.5. Moving 30 points down subtracts 30 / 150 = 0.2, giving 0.3.
    // Moving 400 points down would reach about -2.17 and stops at 0.
    QTest::mouseMove(s.window.get(), centre + QPoint(0, 30));
    EXPECT_NEAR(num(knob, "value"), 0.3, 1e-9);
    QTest::mouseMove(s.window.get(), centre + QPoint(0, 400));
    EXPECT_EQ(num(knob, "value"), 0);
    QTest::mouseRelease(s.window.get(), Qt::LeftButton, {}, centre + QPoint(0, 400));
}

TEST(Knob, AccessibilityStepsAndSpokenValue) {
    Scene s(R"(Knob { objectName: "knob"; label: "Mix"; from: 0; to: 100; value: 50 })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* knob = s.item("knob");
    // On this 0 to 100 range one step is 5: 50 + 5 = 55, then 55 - 2 × 5 = 45.
    QMetaObject::invokeMethod(knob, "adjust", Q_ARG(QVariant, 1));
    EXPECT_EQ(num(knob, "value"), 55);
    QMetaObject::invokeMethod(knob, "adjust", Q_ARG(QVariant, -2));
    EXPECT_EQ(num(knob, "value"), 45);
    // From 98 one step would reach 103, but adjust stops at the top of the range, where position
    // reads 1.
    knob->setProperty("value", 98);
    QMetaObject::invokeMethod(knob, "adjust", Q_ARG(QVariant, 1));
    EXPECT_EQ(num(knob, "value"), 100);
    EXPECT_EQ(num(knob, "position"), 1);
}

TEST(Label2AndLCD, SizesFollowTheirContent) {
    Scene s(R"(
        Column {
            Label2 { objectName: "label"; text: "Console" }
            LCD { objectName: "lcd"; Text { objectName: "figure"; text: "$1.00"; font: EFonts.lcd(12) } }
            Panel { objectName: "emptyPanel"; Item {} }
            Panel { objectName: "padded"; padding: 5; screws: false; Item { implicitWidth: 40; implicitHeight: 10 } }
            Panel { width: 200; height: 100; Item { objectName: "stretched" } }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* label = s.item("label");
    // Label2's last child item is the Text that draws it, and it shows "Console" upper-cased.
    QQuickItem* text = label->childItems().last();
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("CONSOLE"));
    const QFont font = text->property("font").value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("Manrope"));
    EXPECT_EQ(font.weight(), QFont::ExtraBold);

    // LCD adds 24 to its content's width and 12 to its height, whatever the figure measures.
    QQuickItem* lcd = s.item("lcd");
    QQuickItem* figure = s.item("figure");
    EXPECT_DOUBLE_EQ(lcd->width(), figure->width() + 24);
    EXPECT_DOUBLE_EQ(lcd->height(), figure->height() + 12);

    // An empty Panel, whose Item has no size, is 24 by 24, which is padding alone (12 on each
    // side). With padding 5, a 40 by 10 child gives 40 + 10 by 10 + 10 = 50 by 20, and a 200 by
    // 100 panel leaves 176 by 76.
    EXPECT_EQ(s.item("emptyPanel")->size(), QSizeF(24, 24));
    EXPECT_EQ(s.item("padded")->size(), QSizeF(50, 20));
    // A panel given a size hands its child the space inside the padding.
    EXPECT_EQ(s.item("stretched")->size(), QSizeF(176, 76));
    EXPECT_EQ(s.item("stretched")->position(), QPointF(0, 0)) << "within the content area";
}

TEST(ZoomHost, FollowsEveryWriteOfTheZoomDefault) {
    // The zoom default is cleared first so that the host starts from the unset value, which gives
    // scale 1.
    Settings& settings = testSettings();
    settings.remove(VQZoom::key);
    Scene s(R"(
        VQZoomHost {
            objectName: "host"
            anchors.fill: parent
            minSize: Qt.size(1180, 760)
            Item { anchors.fill: parent }
        })",
            QSize(1380, 900));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* page = s.item("zoomPage");
    ASSERT_TRUE(page);
    // At scale 1 the page fills the 1380 by 900 window, which is larger than the 1180 by 760
    // minimum.
    EXPECT_EQ(page->size(), QSizeF(1380, 900));
    EXPECT_EQ(page->scale(), 1.0);

    struct Row {
        QVariant stored;
        double scale, width, height;
        bool scrollBars;
    };
    // Each row gives a stored zoom and the page's expected scale and size. The page is the window
    // divided by the scale, but no smaller than minSize. At 1.3, 1380 / 1.3 ≈ 1061.5 and 900 / 1.3
    // ≈ 692.3 both fall below 1180 by 760, so the page stays at the minimum and needs scroll bars.
    // At 1.15 the width of 1200 clears 1180 and 900 / 1.15 ≈ 782.6 clears 760, so none are needed.
    // A stored 0 is read as 0.85.
    for (const Row& row :
         {Row{1.3, 1.3, 1180, 760, true}, Row{0.85, 0.85, 1380 / 0.85, 900 / 0.85, false},
          Row{0.0, 0.85, 1380 / 0.85, 900 / 0.85, false},
          Row{1.15, 1.15, 1200, 900 / 1.15, false}}) {
        settings.setValue(VQZoom::key, row.stored); // as any code would
        // No call into the host follows the write, so these checks pass only if the host reacts to
        // the settings change by itself.
        EXPECT_DOUBLE_EQ(page->scale(), row.scale) << row.stored.toDouble();
        EXPECT_NEAR(page->width(), row.width, 1e-6);
        EXPECT_NEAR(page->height(), row.height, 1e-6);
        // The host's layout property is read back as a VQZoomLayout value, and its scrollBars flag
        // is checked for each row.
        const QVariant layout = s.item("host")->property("layout");
        EXPECT_EQ(layout.value<VQZoomLayout>().scrollBars, row.scrollBars);
    }
    // The key is cleared again so that later tests start from the unset zoom.
    settings.remove(VQZoom::key);
}

// A wheel turn of one notch down at `at` in the window.
void wheelDown(QQuickWindow* window, QPointF at) {
    // The event has no pixel delta and an angle delta of -120, one wheel notch downwards. It is
    // sent straight to the window rather than through the platform.
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

TEST(ZoomHost, AListUnderThePointerScrollsBeforeThePage) {
    Settings& settings = testSettings();
    // Zoom 1 leaves the 600 by 600 page unscaled inside the 300 by 200 window, so the page itself
    // can scroll down by 400.
    settings.setValue(VQZoom::key, 1.0);
    Scene s(R"(
        VQZoomHost {
            objectName: "host"
            anchors.fill: parent
            minSize: Qt.size(600, 600)
            ScrollView {
                width: 200; height: 150
                ListView {
                    objectName: "list"
                    model: 100
                    delegate: Text { height: 30; text: index }
                }
            }
        })",
            QSize(300, 200));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* list = s.item("list");
    // The page's scroll offset is the y of the item holding zoomPage, which goes negative as the
    // page scrolls down.
    auto pageY = [&] { return num(s.item("zoomPage")->parentItem(), "y"); };
    ASSERT_EQ(pageY(), 0);

    // (100, 75) is the middle of the 200 by 150 ScrollView at the page's top left.
    wheelDown(s.window.get(), QPointF(100, 75));
    // A list glides after a notch rather than jumping.
    EXPECT_TRUE(QTest::qWaitFor([&] { return num(list, "contentY") > 0; }, 2000));
    // The notch is taken by the list alone, and the page has not moved.
    EXPECT_EQ(pageY(), 0);

    // Off the list, the page itself scrolls.
    wheelDown(s.window.get(), QPointF(250, 180));
    // (250, 180) lies right of and below the list, so the same notch moves the page. This is
    // checked at once, without waiting.
    EXPECT_LT(pageY(), 0);
    settings.remove(VQZoom::key);
}

TEST(ZoomHost, WeaveSymbolsAndBandsRedrawAtTheNewScaleWhenTheZoomChanges) {
    Settings& settings = testSettings();
    settings.setValue(VQZoom::key, 1.0);
    Scene s(R"(
        VQZoomHost {
            anchors.fill: parent
            minSize: Qt.size(300, 200)
            Row {
                Panel { look: Looks.named("carbon"); Item { implicitWidth: 100; implicitHeight: 60 } }
                Panel {
                    objectName: "panel"
                    look: Looks.named("studio")
                    Icon { objectName: "icon"; name: "plus"; size: 20 }
                }
            }
        })",
            QSize(300, 200));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* weave = nullptr;
    // The walk visits every item below the content item and matches by class name. If several
    // Weave items exist, the last one visited is kept.
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
        if (item->metaObject()->className() == QByteArray("Weave")) weave = item;
        for (QQuickItem* child : item->childItems())
            find(child);
    };
    find(s.window->contentItem());
    ASSERT_TRUE(weave);
    EXPECT_EQ(num(weave, "renderScale"), 1.0);
    // A frame is rendered after each write, so renderScale is read only after the scene has caught
    // up with the new zoom.
    settings.setValue(VQZoom::key, 2.0);
    s.window->grabWindow();
    EXPECT_EQ(num(weave, "renderScale"), 2.0);
    settings.setValue(VQZoom::key, 1.15);
    s.window->grabWindow();
    EXPECT_NEAR(num(weave, "renderScale"), 1.15, 1e-9);

    // Symbols are drawn again at the new scale; a plate of height h has one
    // band every two points, however it is resized.
    QQuickItem* icon = s.item("icon");
    QQuickItem* lines = findItem(s.item("panel"), QStringLiteral("brushedLines"));
    ASSERT_TRUE(icon && lines);
    EXPECT_NEAR(num(icon, "renderScale"), 1.15, 1e-9);
    const double h = s.item("panel")->height();
    // There is one band per two points of height, rounded up, so a height of 61 would give 31
    // bands.
    EXPECT_EQ(lines->property("bandCount").toInt(), int(std::ceil(h / 2)));
    // Adding 21 points changes the count by 10 or 11, so a count that is not recomputed on resize
    // fails the next check.
    s.item("panel")->setHeight(h + 21);
    s.window->grabWindow();
    EXPECT_EQ(lines->property("bandCount").toInt(), int(std::ceil((h + 21) / 2)));
    // A plate hidden with what holds it keeps no bands, and has them all
    // again when it shows.
    s.item("panel")->setVisible(false);
    s.window->grabWindow();
    EXPECT_EQ(lines->property("bandCount").toInt(), 0);
    s.item("panel")->setVisible(true);
    s.window->grabWindow();
    EXPECT_EQ(lines->property("bandCount").toInt(), int(std::ceil((h + 21) / 2)));
    // The zoom is cleared so that later tests start from the unset value.
    settings.remove(VQZoom::key);
}

TEST(SkinNodes, NothingOfTheSkinDrawsOutsideAClip) {
    // Qt 6.4's software renderer draws a vector Shape lying wholly outside a
    // clip as if nothing clipped it, and clips a node of its own painting
    // to its bounds alone; none of these may leak. Below the clip, every
    // drawn part of the skin lies wholly outside it; at its right edge, a
    // plate lies half outside.
    Scene s(R"(
        Rectangle {
            width: 300; height: 300; color: "black"
            Item {
                y: 20; width: 260; height: 100; clip: true
                Icon { objectName: "inside"; x: 10; y: 10; name: "plus"; size: 20; color: "red" }
                Panel { x: 200; y: 10; width: 120; height: 60; look: Looks.named("studio") }
                Icon { x: 10; y: 130; name: "plus"; size: 20; color: "red" }
                BrushedLines { x: 60; y: 130; width: 100; height: 40 }
                Panel { x: 10; y: 180; width: 120; height: 60; look: Looks.named("studio") }
                Panel { x: 140; y: 180; width: 120; height: 60; look: Looks.named("carbon") }
                LCD { x: 10; y: 250; look: Looks.named("studio")
                      Text { text: "12.00"; color: "red" } }
                Knob { x: 140; y: 240; value: 0.5; look: Looks.named("studio") }
                VQPanel { x: 180; y: 240; width: 60; height: 30 }
                VQChromeButton { x: 200; y: 120; text: "Go" }
            }
        })",
            QSize(300, 300));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    const QImage picture = s.window->grabWindow();
    const QRgb black = qRgb(0, 0, 0);
    // The centre of the red plus inside the clip must be strongly red with no green, which shows
    // the clip does not hide everything.
    const QRgb inside = picture.pixel(Scene::centre(s.item("inside")));
    EXPECT_GT(qRed(inside), 200) << "the symbol inside the clip is drawn";
    EXPECT_EQ(qGreen(inside), 0);
    // The clipping Item covers y 20 to 120 and x 0 to 260 of the window. Every pixel outside it
    // must stay the black background, and the first one that does not ends the test.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (y < 20 || y >= 120 || x >= 260) {
                ASSERT_EQ(picture.pixel(x, y), black)
                    << "drawn outside the clip at " << x << ", " << y;
            }
}

TEST(SkinNodes, PiecesOfAPictureAddUpToTheWholePicture) {
    // A plate's rim is cut into pieces around its empty middle; laid side
    // by side they must show every pixel of the rim exactly once, at every
    // scale, with corners from square to round. (One colour: a gradient's
    // shades may differ by one where a piece begins.)
    Scene s(R"(
        Item {
            Bevel { objectName: "rim"; width: 161.5; height: 97
                    topColor: "#80ff8000"; bottomColor: "#80ff8000" }
        })",
            QSize(200, 120));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    // The rim is cast to Bevel so that its pieces and paintPiece can be called directly.
    auto* rim = qobject_cast<Bevel*>(s.item("rim"));
    ASSERT_TRUE(rim);
    // The radii run from square corners up to 80, beyond half the 97-point height, each at four
    // scales including the fractional 1.15.
    for (const double radius : {0.0, 10.0, 40.0, 80.0}) {
        rim->setRadius(radius);
        for (const double scale : {1.0, 1.15, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " at " << scale);
            const QList<QRect> pieces = rim->pieces(scale);
            ASSERT_FALSE(pieces.isEmpty());
            // all is the bounding rectangle of the pieces, the area painted in one go for
            // comparison.
            QRect all;
            for (const QRect& piece : pieces)
                all |= piece;
            const QImage whole = rim->paintPiece(all, scale);
            QImage laid(all.size(), QImage::Format_ARGB32_Premultiplied);
            laid.fill(Qt::transparent);
            {
                QPainter p(&laid);
                // Plus adds colour and alpha, so a pixel covered by two pieces comes out stronger
                // and a gap stays transparent, and either one makes laid differ from whole. The
                // half-transparent #80ff8000 leaves room for such a sum to show.
                p.setCompositionMode(QPainter::CompositionMode_Plus);
                for (const QRect& piece : pieces)
                    p.drawImage(piece.topLeft() - all.topLeft(), rim->paintPiece(piece, scale));
            }
            // QImage equality compares every pixel exactly, with no tolerance.
            EXPECT_TRUE(laid == whole);
            // Only radii below 40 are held to four pieces. At 40 and 80 the count is not checked.
            if (radius < 40) {
                EXPECT_EQ(pieces.size(), 4) << "an empty middle has no piece";
            }
        }
    }
}

TEST(SkinNodes, PicturesAreDrawnPixelForPixelAtTheZoom) {
    // A rim at 125 % is painted at 125 %, not drawn at 100 % and enlarged:
    // the window shows exactly what a painter makes of the ring there.
    Scene s(R"(
        Rectangle {
            width: 300; height: 200; color: "black"
            Item {
                x: 4; y: 6; scale: 1.25; transformOrigin: Item.TopLeft
                Bevel { objectName: "rim"; x: 8; y: 4; width: 160; height: 96; radius: 10
                        topColor: Qt.rgba(1, 1, 1, 0.18); bottomColor: Qt.rgba(0, 0, 0, 0.6) }
            }
        })",
            QSize(300, 200));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    const QImage picture =
        s.window->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The rim's renderScale picks up the 1.25 scale of the Item holding it.
    EXPECT_DOUBLE_EQ(num(s.item("rim"), "renderScale"), 1.25);
    QImage expected(picture.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        // The rim lands at x = 4 + 8 × 1.25 = 14 and y = 6 + 4 × 1.25 = 11 in window pixels, and
        // everything after that is scaled by 1.25.
        p.setTransform(QTransform::fromTranslate(14, 11).scale(1.25, 1.25));
        // The gradient runs down the rim's 96-point height in its own coordinates, from the top
        // colour to the bottom one.
        QLinearGradient gradient(0, 0, 0, 96);
        gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.18));
        gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.6));
        p.fillPath(Skin::ring(0, 0, 160, 96, 10, 1), gradient);
    }
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // A channel may differ by 1 without being counted, which allows for rounding. Alpha is
            // not compared.
            const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                         std::abs(qBlue(a) - qBlue(b)) > 1;
        }
    EXPECT_EQ(differing, 0);
}

// The bands as the renderer used to draw them, one rectangle at a time on a
// painter with the plate's transform.
QImage paintedBands(QSize size, const QTransform& transform, QSizeF plate, double radius) {
    // The image starts from the same black as the scene's Rectangle, so each band's opacity blends
    // onto identical pixels.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    // Each band is filled as white at its own opacity, in plate coordinates mapped through
    // transform.
    for (const BrushedLines::Band& band :
         BrushedLines::bands(plate.width(), plate.height(), radius))
        p.fillRect(band.rect, QColor::fromRgbF(1, 1, 1, float(band.opacity)));
    return image;
}

TEST(SkinNodes, BrushedLinesPaintEachBandExactlyAtAnyScale) {
    // Places and scales that single precision holds exactly, so that the
    // scene's transform and the reference's are the same numbers.
    Scene s(R"(
        Rectangle {
            width: 240; height: 200; color: "black"
            Item {
                objectName: "zoomed"
                x: 3.5; y: 2.25; scale: 1.25; transformOrigin: Item.TopLeft
                BrushedLines { objectName: "plate"; x: 7.5; y: 5.25; width: 150; height: 97; radius: 10 }
            }
        })",
            QSize(240, 200));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    const QImage picture =
        s.window->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // This is the same chain the scene applies: the outer Item's (3.5, 2.25), its 1.25 scale from
    // the top left, then the plate's (7.5, 5.25) in the scaled space. That places the plate at 3.5
    // + 7.5 × 1.25 = 12.875 and 2.25 + 5.25 × 1.25 = 8.8125.
    const QTransform transform =
        QTransform::fromTranslate(3.5, 2.25).scale(1.25, 1.25).translate(7.5, 5.25);
    const QImage expected = paintedBands(picture.size(), transform, QSizeF(150, 97), 10);
    // A height of 97 points gives ceil(97 / 2) = 49 bands.
    EXPECT_EQ(s.item("plate")->property("bandCount").toInt(), 49);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            differing += picture.pixel(x, y) != expected.pixel(x, y);
    // Unlike the rim test, no tolerance applies here, so every pixel must match exactly.
    EXPECT_EQ(differing, 0);
}

TEST(SkinNodes, BrushedLinesRepaintOnlyWhatChangedOverThem) {
    // Shapes changing over the plate make the renderer draw the plate again
    // in their rectangles alone; taken away again, the window must look
    // exactly as before, with no band left out and none laid twice.
    Scene s(R"(
        Rectangle {
            width: 300; height: 260; color: "#202428"
            BrushedLines { x: 10; y: 10; width: 280; height: 240; radius: 10 }
            Rectangle { objectName: "spot"; x: 40; y: 30; width: 13; height: 9; color: "#01000000" }
            Rectangle { objectName: "wide"; x: 0; y: 101; width: 300; height: 3; color: "transparent" }
        })",
            QSize(300, 260));
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickWindow* window = s.window.get();
    QQuickItem* spot = s.item("spot");
    QQuickItem* wide = s.item("wide");
    // What the window shows after the next frame (a copy of its own: the
    // frame after is drawn into the same pixels).
    const auto nextFrame = [window] {
        // The spy is made before requestUpdate so that the swap of the requested frame cannot be
        // missed.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->requestUpdate();
        EXPECT_TRUE(swapped.wait(2000));
        // The screen grab reads what was presented, partial repaints included, whereas grabWindow
        // on the Quick window would render the whole scene afresh.
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy();
    };
    // same returns the number of differing pixels, so 0 means the two images match.
    const auto same = [](const QImage& a, const QImage& b) {
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    };
    // The baseline is taken with the spot at alpha 2, the same nearly invisible colour it is reset
    // to in the loop, so undoing each change restores exactly this frame's state.
    spot->setProperty("color", QColor(0, 0, 0, 2));
    const QImage before = nextFrame();
    // Two translucent colours are tried, and each is shown over the plate and then taken away
    // again.
    for (const QColor& colour : {QColor(255, 0, 0, 90), QColor(0, 90, 255, 40)}) {
        spot->setProperty("color", colour);
        // The fractional 37.5 shift gives the changed rectangles edges between pixels, while wide
        // is a 3-point strip across the whole plate.
        spot->setX(spot->x() + 37.5);
        wide->setProperty("color", colour);
        EXPECT_GT(same(nextFrame(), before), 0) << "the shapes show";
        spot->setProperty("color", QColor(0, 0, 0, 2));
        // Spot and strip return to their baseline colour and position, so the next frame must
        // equal before everywhere the plate was drawn again.
        spot->setX(40);
        wide->setProperty("color", QColor(Qt::transparent));
        EXPECT_EQ(same(nextFrame(), before), 0) << colour.name(QColor::HexArgb).toStdString();
    }
}

TEST(SkinNodes, APicturePaintedAgainStaysInItsPlace) {
    // A plate that grows paints its rim anew, in new pieces; the renderer
    // must draw them where the plate is, as if it had been that size from
    // the start, and nothing at the window's corner.
    const auto scene = [](int height) {
        return Scene("Rectangle { width: 300; height: 200; color: \"#202428\"\n"
                     "  Item { x: 70; y: 50\n"
                     "    Bevel { objectName: \"rim\"; width: 160; height: " +
                         QByteArray::number(height) +
                         "; radius: 10; topColor: \"white\"; bottomColor: \"gray\" } } }",
                     QSize(300, 200));
    };
    // What the window shows: what the renderer left in its backing store.
    const auto shown = [](QQuickWindow* window) {
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy();
    };
    // There are two windows: one built at height 60 and then grown, and one built at 96 from the
    // start.
    Scene grown = scene(60);
    Scene whole = scene(96);
    ASSERT_TRUE(grown.window && whole.window) << grown.error.toStdString();
    // The spy is set before the resize so that the frame drawn for it is caught.
    QSignalSpy swapped(grown.window.get(), &QQuickWindow::frameSwapped);
    grown.item("rim")->setHeight(96);
    ASSERT_TRUE(swapped.wait(2000));
    // Both windows are read from the screen, so each image is what its renderer last presented.
    const QImage picture = shown(grown.window.get());
    const QImage expected = shown(whole.window.get());
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            differing += picture.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(ZoomCommands, ShortcutsAndLevelMenuWriteTheUserDefault) {
    Settings& settings = testSettings();
    // The zoom starts unset, which reads as 1, so the first step up lands on 1.15.
    settings.remove(VQZoom::key);
    Scene s(R"(
        VQZoomShortcuts {}
        property var menu: VQZoomLevelMenu {}
    )");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    auto stored = [&settings] { return settings.value(VQZoom::key).toDouble(); };

    // Ctrl with "=" (no Shift) and Ctrl with "+" both zoom in.
    QTest::keyClick(s.window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(stored(), 1.15);
    // The steps follow the menu's levels: 1 to 1.15 to 1.3, back down to 1.15, and Ctrl with 0
    // returns to 1.
    QTest::keyClick(s.window.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(stored(), 1.3);
    QTest::keyClick(s.window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(stored(), 1.15);
    QTest::keyClick(s.window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(stored(), 1.0);

    // The menu is declared as a window property, so it is created with the scene but never opened,
    // and its items are read through itemAt.
    QObject* menu = s.window->property("menu").value<QObject*>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("title").toString(), QStringLiteral("Zoom Level"));
    QStringList titles;
    QQuickItem* item175 = nullptr;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        ASSERT_TRUE(item);
        titles << item->property("text").toString();
        if (titles.last() == QStringLiteral("175%")) item175 = item;
    }
    EXPECT_EQ(titles, (QStringList{"85%", "100%", "115%", "130%", "150%", "175%", "200%"}));
    ASSERT_TRUE(item175);
    // Invoking triggered emits the item's signal as a click would, which writes 1.75 to the user
    // default.
    QMetaObject::invokeMethod(item175, "triggered");
    EXPECT_DOUBLE_EQ(stored(), 1.75);
    settings.remove(VQZoom::key);
}

TEST(KitControls, DefaultsOfPanelButtonAndCaption) {
    Scene s(R"(
        Column {
            VQPanel { objectName: "panel"; Item { implicitWidth: 10; implicitHeight: 10 } }
            VQChromeButton { objectName: "plain"; text: "Go" }
            VQChromeButton { objectName: "compact"; text: "Go"; compact: true; prominent: true }
            VQCaption { objectName: "caption"; text: "Zoom" }
        })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* panel = s.item("panel");
    EXPECT_EQ(num(panel, "radius"), 20);
    // A 34 by 34 panel around a 10 by 10 child adds 24 to each dimension.
    EXPECT_EQ(panel->size(), QSizeF(34, 34));

    QQuickItem* plain = s.item("plain");
    EXPECT_EQ(num(plain, "leftPadding"), 16);
    EXPECT_EQ(num(plain, "topPadding"), 8);
    EXPECT_FALSE(plain->property("prominent").toBool());
    const QFont plainFont = plain->property("font").value<QFont>();
    EXPECT_EQ(plainFont.weight(), QFont::Bold);
    QQuickItem* compact = s.item("compact");
    EXPECT_EQ(num(compact, "leftPadding"), 12);
    EXPECT_EQ(num(compact, "topPadding"), 5);
    // compact trims the padding to 12 and 5 and takes a smaller font. prominent is set on it, but
    // only plain's default of false is checked.
    EXPECT_LT(compact->property("font").value<QFont>().pointSizeF(), plainFont.pointSizeF());

    // Pressed at 0.75, back to 1 on release.
    const QPoint centre =
        plain->mapToScene(QPointF(plain->width() / 2, plain->height() / 2)).toPoint();
    QTest::mousePress(s.window.get(), Qt::LeftButton, {}, centre);
    // Each check runs right after its mouse event, so the opacity must already have changed with
    // no frame in between.
    EXPECT_EQ(plain->opacity(), 0.75);
    QTest::mouseRelease(s.window.get(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(plain->opacity(), 1.0);

    // The caption's first child item is the Text it shows, and the text comes back upper-cased.
    QQuickItem* caption = s.item("caption")->childItems().first();
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("ZOOM"));
}

TEST(KitHost, ThemeAndHelpHooks) {
    // reset clears any hooks left by earlier tests, so the kit starts on its default theme.
    VLQKitHost::reset();
    Scene s(R"(VQCaption { objectName: "caption"; text: "Kit" })");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    QQuickItem* text = s.item("caption")->childItems().first();
    // Before the host installs its hooks: the default set.
    EXPECT_EQ(text->property("color").value<QColor>().rgba(),
              VLQKitHost::defaultTheme().dim.rgba());
    // With no help hook installed this call must simply return.
    VQHelpWindow::show(QStringLiteral("nothing happens"));

    // A provider that follows a user default restyles the kit on its own.
    Settings& settings = testSettings();
    // The provider reads kit.test.dim on each call and falls back to #112233 while the key is
    // unset.
    VLQKitHost::theme = [&settings] {
        VQKitTheme t = VLQKitHost::defaultTheme();
        t.dim = QColor(settings.stringValue(QStringLiteral("kit.test.dim"), "#112233"));
        return t;
    };
    QStringList pages;
    // pages is captured by reference, so the hooks must be reset before this test returns.
    VLQKitHost::showHelp = [&pages](const QString& page) { pages << page; };
    // Only the setting is written here. The text's colour changes with no call to the kit, so the
    // check passes only if the kit re-reads the theme when the defaults change.
    settings.setValue(QStringLiteral("kit.test.dim"), QStringLiteral("#445566"));
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(0x44, 0x55, 0x66));
    VQHelpWindow::show(QStringLiteral("0"));
    EXPECT_EQ(pages, QStringList{"0"});

    // After reset the colour is the default again, even before the setting is removed.
    VLQKitHost::reset();
    settings.remove(QStringLiteral("kit.test.dim"));
    EXPECT_EQ(text->property("color").value<QColor>().rgba(),
              VLQKitHost::defaultTheme().dim.rgba());
}

TEST(AboutBox, ShowsNameCreditsAndShortLink) {
    // Reached the way the shell's menu reaches it.
    Scene s("property QtObject about: VLQAbout");
    ASSERT_TRUE(s.window) << s.error.toStdString();
    // VLQAbout is reached from QML as a property value and then cast back to its C++ type.
    auto* about = qobject_cast<VLQAbout*>(s.window->property("about").value<QObject*>());
    ASSERT_TRUE(about);
    about->show();
    QQuickWindow* box = about->window();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // The box has its own window, which must be exposed before its items are laid out and
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    auto text = [box](const char* name) {
        return findItem(box->contentItem(), QString::fromLatin1(name));
    };
    ASSERT_TRUE(text("appName") && text("productLine") && text("websiteLink"));
    EXPECT_EQ(text("appName")->property("text").toString(), QStringLiteral("VLQ Tillora"));
    EXPECT_EQ(text("productLine")->property("text").toString(),
              QStringLiteral("Tillora by Velquist · VLQ"));
    EXPECT_EQ(text("websiteLink")->property("text").toString(), about->websiteShort());
    // websiteShort is the link as shown to the user, with no scheme.
    EXPECT_FALSE(about->websiteShort().contains(QStringLiteral("://")));
    // Both credit lines are centred under each other, 11 points, semibold
    // over regular.
    const QFont product = text("productLine")->property("font").value<QFont>();
    const QFont link = text("websiteLink")->property("font").value<QFont>();
    EXPECT_EQ(product.weight(), QFont::DemiBold);
    EXPECT_EQ(link.weight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(product.pointSizeF(), link.pointSizeF());
    // Centres are compared in scene coordinates within half a point, against each other and
    // against the middle of the box.
    const double productCentre =
        text("productLine")->mapToScene(QPointF(text("productLine")->width() / 2, 0)).x();
    const double linkCentre =
        text("websiteLink")->mapToScene(QPointF(text("websiteLink")->width() / 2, 0)).x();
    EXPECT_NEAR(productCentre, linkCentre, 0.5);
    EXPECT_NEAR(productCentre, box->width() / 2.0, 0.5);

    // A second call reuses the window.
    about->show();
    EXPECT_EQ(about->window(), box);
    box->close();
}

} // namespace
