/*
 * Checks the Look table and its lookup. named resolves ids exactly and falls back to Studio; all
 * lists six looks in menu order; only carbon sets the carbon flag. The tests also pin sample
 * colours and full opacity, check how c builds a colour from a packed RGB value and an opacity,
 * and check that equality compares every look against every other.
 */
#include "appearance/look.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// One lookup case: the id passed to Look::named and the display name it must resolve to.
struct NamedCase {
    const char* id;
    const char* expectedName;
};

class LookNamed : public ::testing::TestWithParam<NamedCase> {};

TEST_P(LookNamed, ResolvesToTheExpectedLook) {
    const NamedCase& c = GetParam();
    // The table shows the lookup is case- and space-sensitive: "Ice" and "carbon " fall back to
    // Studio. Only the exact alias "crimson" maps to Rose Gold.
    EXPECT_EQ(Look::named(QString::fromUtf8(c.id)).name, QString::fromUtf8(c.expectedName))
        << "id: '" << c.id << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LookNamed,
    ::testing::Values(NamedCase{"studio", "Studio"}, NamedCase{"ice", "Ice Blue"},
                      NamedCase{"rose", "Rose Gold"}, NamedCase{"lavender", "Lavender"},
                      NamedCase{"carbon", "Carbon"}, NamedCase{"graphite", "Graphite"},
                      NamedCase{"crimson", "Rose Gold"}, NamedCase{"Ice", "Studio"},
                      NamedCase{"", "Studio"}, NamedCase{"carbon ", "Studio"},
                      NamedCase{"Crimson", "Studio"}, NamedCase{"nonsense", "Studio"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so spaces become underscores.
        // The index prefix keeps names unique and nonempty: case 8 ("") becomes "8_empty" and case
        // 9 ("carbon ") becomes "9_carbon_".
        std::string id = info.param.id;
        for (char& ch : id)
            if (ch == ' ') ch = '_';
        return std::to_string(info.index) + "_" + (id.empty() ? "empty" : id);
    });

TEST(Look, AllListsTheSixInMenuOrderWithUniqueIds) {
    const QList<Look>& all = Look::all();
    QStringList ids;
    for (const Look& l : all)
        ids << l.id;
    EXPECT_EQ(ids, (QStringList{"studio", "ice", "rose", "lavender", "carbon", "graphite"}));
    // Building a set from the ids checks separately that no id repeats.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 6);
}

TEST(Look, OnlyTheCarbonLookHasTheCarbonFlag) {
    for (const Look& l : Look::all())
        EXPECT_EQ(l.carbon, l.id == "carbon") << l.id.toStdString();
    EXPECT_TRUE(Look::named("carbon").carbon);
}

TEST(Look, ColoursOfTheTableAreExact) {
    // A few fields of each look, read back as 0xRRGGBB.
    auto rgb = [](const QColor& c) { return c.rgb() & 0xFFFFFF; };
    EXPECT_EQ(rgb(Look::studio().accent), 0xFFAE2Eu);
    EXPECT_EQ(rgb(Look::studio().lcd), 0xFFAE2Eu);
    EXPECT_EQ(rgb(Look::ice().lcd), 0x8FE3FFu);
    EXPECT_EQ(rgb(Look::carbonLook().lcd), 0x8FE3FFu);
    EXPECT_EQ(rgb(Look::rose().lcdGlass), 0x1C0A10u);
    EXPECT_EQ(rgb(Look::lavender().panelTop), 0x2C2542u);
    EXPECT_EQ(rgb(Look::graphite().bg), 0x2A2D31u);
    // Graphite and carbon must share the same solid colour.
    EXPECT_EQ(rgb(Look::graphite().solid), rgb(Look::carbonLook().solid));
    // Every listed colour field of every look must be fully opaque.
    for (const Look& l : Look::all()) {
        for (const QColor& c :
             {l.bg, l.panelTop, l.panelBottom, l.well, l.line, l.text, l.soft, l.muted, l.accent,
              l.accent2, l.video, l.audio, l.title, l.solid, l.lcd, l.lcdGlass})
            EXPECT_EQ(c.alpha(), 255) << l.id.toStdString();
    }
}

TEST(Look, CIgnoresTheTopByteAndPassesTheOpacity) {
    // The top byte of the packed value does not set the alpha; only the opacity argument does.
    EXPECT_EQ(Look::c(0xFF4ADE80), Look::c(0x4ADE80));
    const QColor half = Look::c(0x4ADE80, 0.5);
    EXPECT_EQ(half.red(), 0x4A);
    EXPECT_EQ(half.green(), 0xDE);
    EXPECT_EQ(half.blue(), 0x80);
    // Alpha is held in whole steps, so 0.5 is matched within one step of 255.
    EXPECT_NEAR(half.alphaF(), 0.5, 1.0 / 255);
    EXPECT_EQ(Look::c(0x4ADE80).alpha(), 255);
}

TEST(Look, EqualsACopyAndNoOtherLook) {
    for (const Look& a : Look::all()) {
        const Look copy = a;
        EXPECT_EQ(copy, a);
        for (const Look& b : Look::all()) {
            // Comparing addresses pairs each look with every other entry of the same list but not
            // with itself; this relies on all() returning a reference to one list.
            if (&a != &b) {
                EXPECT_NE(a, b) << a.id.toStdString() << " vs " << b.id.toStdString();
            }
        }
    }
    // One field apart is enough.
    Look changed = Look::ice();
    // Equality must take the carbon flag into account, not only the id and colours.
    changed.carbon = true;
    EXPECT_NE(changed, Look::ice());
}

} // namespace
