#include "appearance/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

double pixels(const QFont& f) {
    return f.pointSizeF() * qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 72.0;
}

TEST(EFonts, ShippedFamiliesAreRegistered) {
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("Unbounded")));
    EXPECT_TRUE(families.contains(QStringLiteral("Manrope")));
    EXPECT_EQ(QFontInfo(EFonts::display(17)).family(), QStringLiteral("Unbounded"));
}

TEST(EFonts, DefaultsAndSizes) {
    EXPECT_EQ(EFonts::display(17).weight(), QFont::ExtraBold);
    EXPECT_EQ(EFonts::body(12).weight(), QFont::Normal);
    EXPECT_NEAR(pixels(EFonts::body(10.5)), 10.5, 1e-9);
    EXPECT_NEAR(pixels(EFonts::display(17)), 17, 1e-9);
    for (double size : {9.0, 12.0, 18.0}) {
        const QFont lcd = EFonts::lcd(size);
        EXPECT_EQ(lcd.weight(), QFont::Bold);
        // Every glyph as wide as the next, whatever the face calls itself
        // (some monospaced faces do not flag themselves fixed-pitch).
        const QFontMetricsF metrics(lcd);
        for (QChar c : QStringLiteral("1W.i$"))
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'0'))
                << QFontInfo(lcd).family().toStdString() << " '" << c.toLatin1() << "'";
        EXPECT_NEAR(pixels(lcd), size, 1e-9);
    }
}

TEST(EFonts, EveryUsedWeightMapsOntoARealFace) {
    // The face actually drawn, not a synthesised one.
    struct Row {
        QFont font;
        int weight;
    };
    const Row rows[] = {
        {EFonts::body(12, EFonts::Regular), 400},  {EFonts::body(12, EFonts::Medium), 500},
        {EFonts::body(12, EFonts::Semibold), 600}, {EFonts::body(12, EFonts::Bold), 700},
        {EFonts::body(12, EFonts::Heavy), 800},    {EFonts::display(18), 800},
    };
    for (const Row& row : rows) {
        const QRawFont raw = QRawFont::fromFont(row.font);
        EXPECT_EQ(raw.familyName(), row.font.family());
        EXPECT_EQ(raw.weight(), row.weight) << row.font.family().toStdString();
    }
}

TEST(EFonts, RegisteringAgainOrFromNowhereChangesNothing) {
    const QStringList before = QFontDatabase::families();
    EFonts::registerFonts();
    EFonts::registerFonts(QStringLiteral("/nonexistent/fonts"));
    EFonts::registerFonts(QString());
    EXPECT_EQ(QFontDatabase::families(), before);
}

TEST(EFonts, TrackedAddsLetterSpacingOnly) {
    const QFont f = EFonts::tracked(EFonts::body(9.5, EFonts::Heavy), 1.2);
    EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
    // QFont keeps spacing in 1/64ths.
    EXPECT_NEAR(f.letterSpacing(), 1.2, 1.0 / 64);
    EXPECT_EQ(f.weight(), QFont::ExtraBold);
}

} // namespace
