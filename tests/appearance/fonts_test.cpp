#include "appearance/fonts.h"
#include "tests/support/printers.h"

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

// Each shipped file registers as the family the looks ask for, whatever the
// machine has installed: the families addApplicationFont itself reports.
TEST(EFonts, ShippedFilesRegisterTheFamiliesTheLooksUse) {
    const struct {
        const char* file;
        QString family;
    } shipped[] = {
        {"Unbounded-ExtraBold.ttf", EFonts::displayFamily()},
        {"Manrope-Regular.ttf", EFonts::bodyFamily()},
        {"Manrope-Medium.ttf", EFonts::bodyFamily()},
        {"Manrope-SemiBold.ttf", EFonts::bodyFamily()},
        {"Manrope-Bold.ttf", EFonts::bodyFamily()},
        {"Manrope-ExtraBold.ttf", EFonts::bodyFamily()},
    };
    for (const auto& s : shipped) {
        SCOPED_TRACE(s.file);
        const int id = QFontDatabase::addApplicationFont(EFonts::resourceFolder() + u'/' +
                                                         QString::fromLatin1(s.file));
        ASSERT_NE(id, -1);
        // The family and, for most faces, the style's own name as well.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        EXPECT_TRUE(families.contains(s.family)) << families.join(u", ").toStdString();
        QFontDatabase::removeApplicationFont(id);
    }
}

// What the process registered at start is what text is drawn in.
TEST(EFonts, TextIsDrawnInTheRegisteredFamilies) {
    EXPECT_EQ(QFontInfo(EFonts::display(17)).family(), QStringLiteral("Unbounded"));
    EXPECT_EQ(QFontInfo(EFonts::body(12)).family(), QStringLiteral("Manrope"));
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
