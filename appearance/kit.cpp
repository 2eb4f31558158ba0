/*
 * Implements the kit's page zoom, its colour-set hooks and small QML helpers, and the About box.
 * The zoom factor lives only in the Settings key VQZoom::key. The static VQZoom and VQZoomCommands
 * functions read and write it there. The singletons VQZoomObject and VQZoomCommandsObject wrap
 * those functions around the Settings that UserDefaults::instance() returns, and changes reach QML
 * through Settings::changed. VQUI reads its colours through the replaceable VLQKitHost::theme
 * hook, and VLQAbout builds its window from QML on the first show() and reuses it after that.
 */
#include "appearance/kit.h"

#include "appearance/focusscroll.h"
#include "appearance/fonts.h"
#include "appearance/userdefaults.h"
#include "platform/settings.h"
#include "texts/credit.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cmath>
#include <optional>

// ---- Page zoom ---------------------------------------------------------------

double VQZoom::clamp(double v) {
    // std::round works on the double product, so 1.125 * 100 == 112.5 gives
    // 113 while 1.005 * 100 == 100.49999999999999 gives 100; it also wipes
    // out the error of repeated steps (1.15 + 0.15 == 1.2999999999999998).
    double r = std::round(v * 100.0) / 100.0;
    // The NaN test is needed because a NaN compares false against both bounds and would otherwise
    // pass through. Out-of-range input is limited: clamp(0.5) gives 0.85 and clamp(3) gives 2.0.
    if (std::isnan(r) || r < min) r = min;
    if (r > max) r = max;
    return r;
}

namespace {
// The stored number, or nothing when the key is absent or holds no number.
std::optional<double> stored(const Settings& settings) {
    // An absent key and a value that does not convert to a number both give nullopt, so each
    // caller picks its own fallback: value() uses 0 and hostFactor() uses 1.
    if (!settings.contains(VQZoom::key)) return std::nullopt;
    bool ok = false;
    const double v = settings.value(VQZoom::key).toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}
} // namespace

double VQZoom::value(const Settings& settings) {
    const double raw = stored(settings).value_or(0.0);
    // A stored 0 and an absent key both read as 1.0, while a stored 0.5 reads as 0.85 after
    // clamping.
    return raw == 0.0 ? 1.0 : clamp(raw);
}

void VQZoom::setValue(Settings& settings, double v) {
    settings.setValue(key, clamp(v));
}

double VQZoom::hostFactor(const Settings& settings) {
    // Unlike value(), a stored 0 clamps to min here and gives 0.85, while an absent key gives 1.0.
    return clamp(stored(settings).value_or(1.0));
}

VQZoomLayout VQZoomLayout::compute(QSizeF offered, QSizeF minSize, double zoom) {
    VQZoomLayout l;
    l.zoom = zoom;
    // Worked example: offered 1000 x 700, minimum 1180 x 760, zoom 1.15. The width is max(869.57,
    // 1180) = 1180 and the height is max(608.70, 760) = 760, so the page is 1357 x 874 and scroll
    // bars show because 1001 < 1357.
    l.width = std::max(offered.width() / zoom, minSize.width());
    l.height = std::max(offered.height() / zoom, minSize.height());
    l.pageWidth = l.width * zoom;
    l.pageHeight = l.height * zoom;
    // The one-point slack keeps floating error from showing scroll bars when the page exactly
    // fills the offer. For instance, 1400 / 1.15 * 1.15 may come out a hair above 1400.
    l.scrollBars = offered.width() + 1 < l.pageWidth || offered.height() + 1 < l.pageHeight;
    return l;
}

void VQZoomCommands::zoomIn(Settings& s) {
    // The step starts from value(), so with a stored 0 it starts from 1.0 and stores 1.15. At 2.0
    // the clamp keeps the stored value at 2.0.
    VQZoom::setValue(s, VQZoom::value(s) + VQZoom::step);
}

void VQZoomCommands::zoomOut(Settings& s) {
    VQZoom::setValue(s, VQZoom::value(s) - VQZoom::step);
}

void VQZoomCommands::actualSize(Settings& s) {
    // Writes 1.0 directly, which is already inside min ... max, so the stored value stays clamped.
    s.setValue(VQZoom::key, 1.0);
}

void VQZoomCommands::chooseLevel(Settings& s, int percent) {
    // chooseLevel(115) stores 1.15, and a level outside the range is clamped, so 300 stores 2.0.
    VQZoom::setValue(s, percent / 100.0);
}

QList<int> VQZoomCommands::levels() {
    return {85, 100, 115, 130, 150, 175, 200};
}

QString VQZoomCommands::levelTitle(int percent) {
    return QString::number(percent) + QLatin1Char('%');
}

VQZoomObject::VQZoomObject(Settings* settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    if (m_settings) {
        connect(m_settings, &Settings::changed, this, [this](const QString& changedKey) {
            // Only writes to the zoom key re-announce value and factor, so other settings do not
            // re-run zoom bindings.
            if (changedKey == VQZoom::key) Q_EMIT changed();
        });
    }
}

VQZoomObject* VQZoomObject::create(QQmlEngine*, QJSEngine*) {
    // The QPointer clears itself if that Settings object is destroyed. After that, the getters
    // answer 1.0 and setValue does nothing.
    return new VQZoomObject(UserDefaults::instance());
}

double VQZoomObject::value() const {
    return m_settings ? VQZoom::value(*m_settings) : 1.0;
}

void VQZoomObject::setValue(double v) {
    if (m_settings) VQZoom::setValue(*m_settings, v);
}

double VQZoomObject::factor() const {
    return m_settings ? VQZoom::hostFactor(*m_settings) : 1.0;
}

VQZoomLayout VQZoomObject::layout(double width, double height, double minWidth, double minHeight,
                                  double zoom) const {
    return VQZoomLayout::compute(QSizeF(width, height), QSizeF(minWidth, minHeight), zoom);
}

VQZoomCommandsObject::VQZoomCommandsObject(Settings* settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

VQZoomCommandsObject* VQZoomCommandsObject::create(QQmlEngine*, QJSEngine*) {
    return new VQZoomCommandsObject(UserDefaults::instance());
}

QStringList VQZoomCommandsObject::zoomInShortcuts() const {
    return {QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+=")};
}

QStringList VQZoomCommandsObject::zoomOutShortcuts() const {
    return {QStringLiteral("Ctrl+-")};
}

QStringList VQZoomCommandsObject::actualSizeShortcuts() const {
    return {QStringLiteral("Ctrl+0")};
}

QVariantList VQZoomCommandsObject::levels() const {
    QVariantList list;
    for (int level : VQZoomCommands::levels())
        list.append(level);
    return list;
}

void VQZoomCommandsObject::zoomIn() {
    if (m_settings) VQZoomCommands::zoomIn(*m_settings);
}

void VQZoomCommandsObject::zoomOut() {
    if (m_settings) VQZoomCommands::zoomOut(*m_settings);
}

void VQZoomCommandsObject::actualSize() {
    if (m_settings) VQZoomCommands::actualSize(*m_settings);
}

void VQZoomCommandsObject::chooseLevel(int percent) {
    if (m_settings) VQZoomCommands::chooseLevel(*m_settings, percent);
}

// ---- Kit theme and host hooks ------------------------------------------------

VQKitTheme::VQKitTheme(QColor bg, QColor text, QColor dim, QColor rim, QColor accent,
                       QColor panelTop, QColor panelBottom)
    : bg(bg), text(text), dim(dim), rim(rim), accent(accent), panelTop(panelTop),
      panelBottom(panelBottom) {}

namespace {
QColor grey(double level, double opacity = 1.0) {
    return QColor::fromRgbF(float(level), float(level), float(level), float(opacity));
}
} // namespace

VQKitTheme VLQKitHost::defaultTheme() {
    return VQKitTheme(grey(0.08), grey(1.0), grey(0.65), grey(1.0, 0.25), QColor(0x0A, 0x84, 0xFF),
                      grey(0.22), grey(0.12));
}

std::function<VQKitTheme()> VLQKitHost::theme = &VLQKitHost::defaultTheme;
std::function<void(const QString&)> VLQKitHost::showHelp = [](const QString&) {};

void VLQKitHost::reset() {
    theme = &VLQKitHost::defaultTheme;
    showHelp = [](const QString&) {};
}

VQUI::VQUI(Settings* settings, QObject* parent) : QObject(parent) {
    if (settings) connect(settings, &Settings::changed, this, &VQUI::themeChanged);
}

VQUI* VQUI::create(QQmlEngine*, QJSEngine*) {
    return new VQUI(UserDefaults::instance());
}

VQKitTheme VQUI::theme() const {
    // A hook the host has emptied falls back to the fixed set, instead of calling an empty
    // std::function, which would throw.
    return VLQKitHost::theme ? VLQKitHost::theme() : VLQKitHost::defaultTheme();
}

QFont VQUI::vqFont(double size, int weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Weight(weight));
    EFonts::setSize(font, size);
    return font;
}

QFont VQUI::vqMono(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    EFonts::setSize(font, size);
    return font;
}

QString VQUI::shortcutText(const QVariant& shortcut) {
    QKeySequence sequence;
    switch (shortcut.typeId()) {
    case QMetaType::QKeySequence:
        sequence = shortcut.value<QKeySequence>();
        break;
    case QMetaType::QString:
        sequence = QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // A number is read as a QKeySequence::StandardKey. value(0) gives an empty sequence when
        // the platform binds nothing to that key, and then the returned text is empty.
        sequence = QKeySequence::keyBindings(QKeySequence::StandardKey(shortcut.toInt())).value(0);
        break;
    default:
        break;
    }
    return sequence.toString(QKeySequence::NativeText);
}

double VQUI::sceneScale(QQuickItem* item) {
    if (!item) return 1.0;
    const QPointF origin = item->mapToScene(QPointF(0, 0));
    const QPointF across = item->mapToScene(QPointF(100, 0));
    // Measures a 100-point horizontal run after mapping it into the scene, so a rotation does not
    // change the result. Under a 1.15 zoom the run becomes 115 long and gives 1.15. A zero length
    // gives 1 rather than 0.
    const double scale = QLineF(origin, across).length() / 100.0;
    return scale > 0 ? scale : 1.0;
}

void VQUI::stackFirst(QQuickItem* item) {
    QQuickItem* parent = item ? item->parentItem() : nullptr;
    if (!parent) return;
    const QList<QQuickItem*> siblings = parent->childItems();
    // childItems() lists siblings in stacking order. Because item is one of them, the list is
    // never empty and first() is valid.
    if (siblings.first() != item) item->stackBefore(siblings.first());
}

bool VQUI::scrollByKey(QQuickItem* page, int key, int modifiers) {
    return VQFocusScroll::scrollByKey(page, key, Qt::KeyboardModifiers(modifiers));
}

void VQUI::reveal(QQuickItem* item) {
    VQFocusScroll::reveal(item);
}

void VQHelpWindow::show(const QString& page) {
    if (VLQKitHost::showHelp) VLQKitHost::showHelp(page);
}

// ---- About box ---------------------------------------------------------------

VLQAbout::VLQAbout(QQmlEngine* engine, QObject* parent) : QObject(parent), m_engine(engine) {}

VLQAbout* VLQAbout::create(QQmlEngine* engine, QJSEngine*) {
    return new VLQAbout(engine);
}

QString VLQAbout::version() const {
    const QString v = QCoreApplication::applicationVersion();
    // The build's TILLORA_VERSION is used when the application has set no version.
    return v.isEmpty() ? QStringLiteral(TILLORA_VERSION) : v;
}

QString VLQAbout::applicationName() const {
    return VLQCredit::appDisplayName();
}

QString VLQAbout::productLine() const {
    return VLQCredit::fullName() + QStringLiteral(" · VLQ");
}

QString VLQAbout::website() const {
    return VLQCredit::websiteAddress();
}

QString VLQAbout::websiteShort() const {
    return VLQCredit::websiteShort();
}

void VLQAbout::show() {
    // The window is built once per VLQAbout. The QPointer becomes null if the window is destroyed,
    // so a later show() builds a new one.
    if (!m_window) {
        QQmlComponent component(
            m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Appearance/VLQAboutBox.qml")));
        QObject* object = component.create();
        m_window = qobject_cast<QQuickWindow*>(object);
        if (!m_window) {
            qWarning("About box: %s", qPrintable(component.errorString()));
            // A root object that is not a window is deleted here. When creation fails, object is
            // null and the delete does nothing.
            delete object;
            return;
        }
        // CppOwnership keeps the QML engine from collecting a window this object holds. Parenting
        // the window to this object ends its life with the singleton.
        QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
        m_window->QObject::setParent(this);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
