/*
 * Builds six fixed colour themes and finds one by id. The Looks singleton exposes the user's
 * chosen id from Settings to QML, and LookPalette turns a look into a QPalette. Each theme is
 * built once, on first use, from a list of sixteen 0xRRGGBB values. Looks::current always re-reads
 * the stored id and resolves it through Look::named. LookPalette rewrites the target's QML palette
 * whenever its target or its look changes, and only when the new value differs from the old.
 */
#include "appearance/look.h"

#include "appearance/userdefaults.h"
#include "platform/settings.h"

namespace {

// Position i of the list fills the i-th colour argument of the constructor, so index 8 becomes
// accent and index 15 becomes lcdGlass. Every colour is fully opaque because c is called with its
// default opacity.
Look make(const char* id, const char* name, std::initializer_list<quint32> colours, bool carbon) {
    Q_ASSERT(colours.size() == 16);
    const quint32* c = colours.begin();
    auto col = [&](int i) { return Look::c(c[i]); };
    return Look(QString::fromLatin1(id), QString::fromLatin1(name), col(0), col(1), col(2), col(3),
                col(4), col(5), col(6), col(7), col(8), col(9), col(10), col(11), col(12), col(13),
                col(14), col(15), carbon);
}

} // namespace

// Delegates to the copy constructor with the studio static, so every default value equals studio()
// under operator==.
Look::Look() : Look(studio()) {}

Look::Look(QString id, QString name, QColor bg, QColor panelTop, QColor panelBottom, QColor well,
           QColor line, QColor text, QColor soft, QColor muted, QColor accent, QColor accent2,
           QColor video, QColor audio, QColor title, QColor solid, QColor lcd, QColor lcdGlass,
           bool carbon)
    : id(std::move(id)), name(std::move(name)), bg(bg), panelTop(panelTop),
      panelBottom(panelBottom), well(well), line(line), text(text), soft(soft), muted(muted),
      accent(accent), accent2(accent2), video(video), audio(audio), title(title), solid(solid),
      lcd(lcd), lcdGlass(lcdGlass), carbon(carbon) {}

// Colours in field order: bg, panelTop, panelBottom, well, line, text, soft,
// muted, accent, accent2, video, audio, title, solid, lcd, lcdGlass.
const Look& Look::studio() {
    // A function-local static is built on the first call only. The language makes that first build
    // safe against concurrent callers, and every later call returns the same object.
    static const Look l =
        make("studio", "Studio",
             {0x070A12, 0x1B2130, 0x0F141F, 0x090C14, 0x1F2A40, 0xEEF2F8, 0xC9D2E0, 0x8A96AB,
              0xFFAE2E, 0x3FD0FF, 0x2F7FB8, 0x2F9E6A, 0xB07A1F, 0x6B5BB5, 0xFFAE2E, 0x1A1206},
             false);
    return l;
}

const Look& Look::ice() {
    static const Look l =
        make("ice", "Ice Blue",
             {0x06111B, 0x13283B, 0x0B1B2A, 0x050D15, 0x1D3A52, 0xEEF7FD, 0xC6DCEC, 0x8FB0C8,
              0x59C2FF, 0xC4ECFF, 0x2A6C9A, 0x2C8578, 0x5A7FA8, 0x4B5D9A, 0x8FE3FF, 0x061520},
             false);
    return l;
}

const Look& Look::rose() {
    static const Look l =
        make("rose", "Rose Gold",
             {0x140A0D, 0x3A2329, 0x22131A, 0x10070A, 0x553038, 0xFFF1F3, 0xF2CFD6, 0xC79AA5,
              0xF7A8B8, 0xF3C9A0, 0xA8566A, 0x9A6A55, 0xC9876A, 0x8A5A7E, 0xFFC2CF, 0x1C0A10},
             false);
    return l;
}

const Look& Look::lavender() {
    static const Look l =
        make("lavender", "Lavender",
             {0x0D0A16, 0x2C2542, 0x1A1529, 0x09070F, 0x3E3460, 0xF5F1FF, 0xD9CFF5, 0xA99CC9,
              0xC3A6FF, 0xF0B8E8, 0x6A54A8, 0x5A7A9A, 0x9A6AB0, 0x7A5AB5, 0xD8C4FF, 0x100A1C},
             false);
    return l;
}

const Look& Look::carbonLook() {
    static const Look l =
        make("carbon", "Carbon",
             {0x111214, 0x26272A, 0x161719, 0x0C0C0D, 0x3A3C42, 0xF2F3F5, 0xCFD2D8, 0xA2A7B0,
              0xE8EBEF, 0x9AA5B5, 0x56627A, 0x4F6E5E, 0x8A7650, 0x6A6280, 0x8FE3FF, 0x07131A},
             true);
    return l;
}

const Look& Look::graphite() {
    static const Look l =
        make("graphite", "Graphite",
             {0x2A2D31, 0x5A5F66, 0x3C4046, 0x202326, 0x6C727A, 0xF7F8FA, 0xE0E3E8, 0xB5BAC2,
              0x7FD0FF, 0xD8DDE4, 0x56627A, 0x4F6E5E, 0x8A7650, 0x6A6280, 0x9FE6FF, 0x0B1418},
             false);
    return l;
}

const QList<Look>& Look::all() {
    // Holds copies of the six statics. Their order here is the order named() searches and the
    // order allLooks() hands to QML.
    static const QList<Look> looks{studio(), ice(), rose(), lavender(), carbonLook(), graphite()};
    return looks;
}

// The search is exact after normalisation, so "Ice" or " ice" falls through to studio. The result
// is always a reference to one of the long-lived statics, never to a temporary.
const Look& Look::named(const QString& id) {
    // Canonically equivalent texts (a precomposed letter and its decomposed
    // form) name the same look; the stored ids are plain ASCII already.
    const QString wanted = id.normalized(QString::NormalizationForm_C);
    for (const Look& look : all()) {
        if (look.id == wanted) return look;
    }
    // Checked only after the search fails, so a real look with this id would take precedence over
    // the alias.
    if (wanted == QLatin1String("crimson")) return rose();
    return studio();
}

// Each channel is one byte of the value. For 0xFF453A, red is 0xFF = 255, green is 0x45 = 69 and
// blue is 0x3A = 58. Anything above bit 23 is masked away.
QColor Look::c(quint32 rgb, double opacity) {
    QColor colour =
        QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    colour.setAlphaF(float(opacity));
    return colour;
}

// Compares every field, the display name included. LookPalette::setLook relies on this to skip a
// repaint when the same look is set again.
bool operator==(const Look& a, const Look& b) {
    return a.id == b.id && a.name == b.name && a.bg == b.bg && a.panelTop == b.panelTop &&
           a.panelBottom == b.panelBottom && a.well == b.well && a.line == b.line &&
           a.text == b.text && a.soft == b.soft && a.muted == b.muted && a.accent == b.accent &&
           a.accent2 == b.accent2 && a.video == b.video && a.audio == b.audio &&
           a.title == b.title && a.solid == b.solid && a.lcd == b.lcd && a.lcdGlass == b.lcdGlass &&
           a.carbon == b.carbon;
}

// With null settings the object never signals, and currentId always returns defaultId. Changes to
// any key other than "look" are ignored.
Looks::Looks(Settings* settings, QObject* parent) : QObject(parent), m_settings(settings) {
    if (m_settings) {
        connect(m_settings, &Settings::changed, this, [this](const QString& changedKey) {
            // One signal serves both current and currentId, since both derive from the same stored
            // string.
            if (changedKey == key) Q_EMIT currentChanged();
        });
    }
}

// Called by the QML engine to make the singleton. It is backed by the user defaults and has no
// parent.
Looks* Looks::create(QQmlEngine*, QJSEngine*) {
    return new Looks(UserDefaults::instance());
}

QString Looks::currentId() const {
    return m_settings ? m_settings->stringValue(key, defaultId) : defaultId;
}

Look Looks::current() const {
    return Look::named(currentId());
}

void Looks::setCurrentId(const QString& id) {
    // Stores the id as given, without checking it. An unknown id is still saved and later resolves
    // to studio through named().
    if (m_settings) m_settings->setValue(key, id);
}

// Wraps each look in a QVariant so QML receives `look` values. A new list is built on each read.
QVariantList Looks::allLooks() const {
    QVariantList list;
    for (const Look& look : Look::all())
        list.append(QVariant::fromValue(look));
    return list;
}

namespace {

struct RoleName {
    QPalette::ColorRole role;
    const char* name; // the property of a QML palette
};

// Lists the roles that apply() copies into QML by property name. A role set in paletteFor but
// missing here never reaches the controls.
constexpr RoleName kRoles[] = {
    {QPalette::Window, "window"},
    {QPalette::WindowText, "windowText"},
    {QPalette::Base, "base"},
    {QPalette::AlternateBase, "alternateBase"},
    {QPalette::Text, "text"},
    {QPalette::PlaceholderText, "placeholderText"},
    {QPalette::Button, "button"},
    {QPalette::ButtonText, "buttonText"},
    {QPalette::BrightText, "brightText"},
    {QPalette::Highlight, "highlight"},
    {QPalette::HighlightedText, "highlightedText"},
    {QPalette::Link, "link"},
    {QPalette::LinkVisited, "linkVisited"},
    {QPalette::ToolTipBase, "toolTipBase"},
    {QPalette::ToolTipText, "toolTipText"},
    {QPalette::Light, "light"},
    {QPalette::Midlight, "midlight"},
    {QPalette::Mid, "mid"},
    {QPalette::Dark, "dark"},
    {QPalette::Shadow, "shadow"},
};

} // namespace

// The two-argument setColor fills every colour group. The Disabled overrides below must therefore
// come after these calls, or they would be overwritten.
QPalette LookPalette::paletteFor(const Look& look) {
    QPalette p;
    const QColor raised = look.panelTop;
    p.setColor(QPalette::Window, look.panelBottom);
    p.setColor(QPalette::WindowText, look.text);
    p.setColor(QPalette::Base, look.well);
    p.setColor(QPalette::AlternateBase, look.panelBottom);
    p.setColor(QPalette::Text, look.text);
    p.setColor(QPalette::PlaceholderText, look.muted);
    p.setColor(QPalette::Button, raised);
    p.setColor(QPalette::ButtonText, look.text);
    p.setColor(QPalette::BrightText, look.text);
    p.setColor(QPalette::Highlight, look.accent);
    p.setColor(QPalette::HighlightedText, look.lcdGlass);
    p.setColor(QPalette::Link, look.accent2);
    p.setColor(QPalette::LinkVisited, look.accent2);
    p.setColor(QPalette::ToolTipBase, look.panelTop);
    p.setColor(QPalette::ToolTipText, look.text);
    // lighter(150) raises the colour's HSV value by half, so Light is brighter than Midlight,
    // which uses 120.
    p.setColor(QPalette::Light, raised.lighter(150));
    p.setColor(QPalette::Midlight, raised.lighter(120));
    p.setColor(QPalette::Mid, look.line);
    p.setColor(QPalette::Dark, look.well);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, look.muted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, look.line);
    return p;
}

void LookPalette::apply(QObject* target, const Look& look) {
    if (!target) return;
    // Expects the target to expose its palette as a QObject with one property per role. A target
    // without one is left untouched.
    QObject* palette = target->property("palette").value<QObject*>();
    if (!palette) return;
    const QPalette p = paletteFor(look);
    for (const RoleName& r : kRoles)
        palette->setProperty(r.name, p.color(QPalette::Active, r.role));
    // The disabled group is a nested object on the palette. It is written only when the palette
    // provides one.
    if (QObject* disabled = palette->property("disabled").value<QObject*>()) {
        for (const RoleName& r : kRoles)
            disabled->setProperty(r.name, p.color(QPalette::Disabled, r.role));
    }
}

void LookPalette::setTarget(QObject* target) {
    // m_target is a QPointer, so it reads as null once the target is destroyed, and apply then
    // returns early.
    if (m_target == target) return;
    m_target = target;
    apply(m_target, m_look);
    Q_EMIT targetChanged();
}

void LookPalette::setLook(const Look& look) {
    // Uses value equality, so a structurally equal look causes neither a rewrite nor a signal.
    if (m_look == look) return;
    m_look = look;
    apply(m_target, m_look);
    Q_EMIT lookChanged();
}
