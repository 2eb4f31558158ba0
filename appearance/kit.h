#pragma once

// The in-house UI kit: page zoom, the kit's colour set and host hooks, its
// small controls and the About box.
//
// C++                      QML (module Tillora.Appearance)
// VQZoom (statics)         singleton VQZoom: value (rw), factor, key, min,
//                          max, step, clamp(v), layout(W, H, minW, minH, z)
// VQZoomLayout             value type vqZoomLayout (see below)
// VQZoomCommands (statics) singleton VQZoomCommands: titles, shortcuts,
//                          levels, zoomIn(), zoomOut(), actualSize(),
//                          chooseLevel(percent), levelTitle(percent)
//                          VQZoomHost { minSize: Qt.size(1180, 760); <page> }
//                          VQZoomShortcuts {} (the three key equivalents)
//                          VQZoomLevelMenu {} (the "Zoom Level" submenu)
// VQKitTheme               value type vqKitTheme: bg, text, dim, rim, accent,
//                          panelTop, panelBottom
// VLQKitHost (hooks)       (set from C++ only, at start-up)
// VQUI                     singleton VQUI: theme, z(v), vqFont(size, weight),
//                          vqMono(size)
// VQHelpWindow             singleton VQHelpWindow: show(page)
//                          VQCaption { text }, VQChromeButton { prominent;
//                          compact; destructive; text }, VQPanel { radius; padding;
//                          <child> }, VLQRoot { <children> }
// VLQAbout                 singleton VLQAbout: show(), and the texts it shows
//
// The form controls, each drawn in the `look` it is given (default
// Looks.current), with a focus ring in the look's accent while the keyboard
// has brought the focus there, in vector shapes that stay sharp at every
// page zoom, and never reading text as markup:
//   VQTextField { text; placeholderText; onAccepted; onEditingFinished }
//   VQPicker { model: [display strings]; currentIndex; onActivated(index) }
//       a pop-up picker; shows currentIndex (-1: nothing) and never writes
//       it, a pick only emits activated(index)
//   VQSegmented { model: [titles]; currentIndex; onActivated(index) }
//       the same rule; Left and Right step while it has the focus
//   VQToggle, VQCheckBox { text; checked; onToggled }
//       a click or Space flips checked, then toggled()
//   VQMenu { VQMenuItem { text; destructive; selected }; VQMenuSeparator {};
//            Action { text; shortcut } }
//       context menus and the menu bar's menus; an entry shows its action's
//       key equivalent, a destructive one is red; drawn at the page zoom of
//       the item it pops up from
//   VQToolTip { text; visible; delay: 600 } above its parent item
//   VQFocusRing { look; shown; radius } the ring itself, for the skin's keys

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class Settings;

// ---- Page zoom ---------------------------------------------------------------

// The page-zoom factor, kept only in the user default "vlq.zoom" (absent
// meaning 1.0). Every writer stores a clamped value.
struct VQZoom {
    static inline const QString key = QStringLiteral("vlq.zoom");
    static constexpr double min = 0.85;
    static constexpr double max = 2.0;
    static constexpr double step = 0.15;

    // v rounded to hundredths (halves away from zero, on the double product
    // v * 100) and limited to min ... max; not-a-number gives min.
    static double clamp(double v);
    // The stored factor: an absent or unreadable key and a stored 0 read as
    // 1.0, anything else is clamped.
    static double value(const Settings& settings);
    // Stores clamp(v).
    static void setValue(Settings& settings, double v);
    // What the host draws with: the clamp of the stored number, or 1.0 when
    // nothing readable is stored. Differs from value() only for a stored 0.
    static double hostFactor(const Settings& settings);
};

// How the zoom host lays its page out in an offered W x H: the page is laid
// out at width x height (never below the minimum size), scaled by zoom from
// its top-left corner to pageWidth x pageHeight, and scroll bars show when
// that is more than one point larger than the offered size.
struct VQZoomLayout {
    Q_GADGET
    QML_VALUE_TYPE(vqZoomLayout)
    Q_PROPERTY(double zoom MEMBER zoom)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(double pageWidth MEMBER pageWidth)
    Q_PROPERTY(double pageHeight MEMBER pageHeight)
    Q_PROPERTY(bool scrollBars MEMBER scrollBars)
public:
    double zoom = 1;
    double width = 0;
    double height = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    bool scrollBars = false;

    static VQZoomLayout compute(QSizeF offered, QSizeF minSize, double zoom);
};

// The zoom menu commands. They only write the user default; the host
// follows it.
struct VQZoomCommands {
    static void zoomIn(Settings& settings);
    static void zoomOut(Settings& settings);
    static void actualSize(Settings& settings);
    // The "Zoom Level" item for a whole percentage.
    static void chooseLevel(Settings& settings, int percent);
    // 85, 100, 115, 130, 150, 175, 200.
    static QList<int> levels();
    // "85%".
    static QString levelTitle(int percent);
};

class VQZoomObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VQZoom)
    QML_SINGLETON
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(double factor READ factor NOTIFY changed)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(double step READ step CONSTANT)
public:
    explicit VQZoomObject(Settings* settings, QObject* parent = nullptr);
    static VQZoomObject* create(QQmlEngine*, QJSEngine*);

    double value() const;
    void setValue(double v);
    double factor() const;
    QString key() const { return VQZoom::key; }
    double min() const { return VQZoom::min; }
    double max() const { return VQZoom::max; }
    double step() const { return VQZoom::step; }

    Q_INVOKABLE double clamp(double v) const { return VQZoom::clamp(v); }
    // The host's layout at a factor; pass `factor` so that bindings follow
    // it: VQZoom.layout(width, height, minW, minH, VQZoom.factor).
    Q_INVOKABLE VQZoomLayout layout(double width, double height, double minWidth, double minHeight,
                                    double zoom) const;

Q_SIGNALS:
    // Whenever any code wrote "vlq.zoom".
    void changed();

private:
    QPointer<Settings> m_settings;
};

class VQZoomCommandsObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VQZoomCommands)
    QML_SINGLETON
    Q_PROPERTY(QString zoomInTitle READ zoomInTitle CONSTANT)
    Q_PROPERTY(QString zoomOutTitle READ zoomOutTitle CONSTANT)
    Q_PROPERTY(QString actualSizeTitle READ actualSizeTitle CONSTANT)
    Q_PROPERTY(QString levelMenuTitle READ levelMenuTitle CONSTANT)
    // Key sequences: Zoom In answers "Ctrl++" and "Ctrl+=", since most
    // layouts need Shift for "+".
    Q_PROPERTY(QStringList zoomInShortcuts READ zoomInShortcuts CONSTANT)
    Q_PROPERTY(QStringList zoomOutShortcuts READ zoomOutShortcuts CONSTANT)
    Q_PROPERTY(QStringList actualSizeShortcuts READ actualSizeShortcuts CONSTANT)
    Q_PROPERTY(QVariantList levels READ levels CONSTANT)
public:
    explicit VQZoomCommandsObject(Settings* settings, QObject* parent = nullptr);
    static VQZoomCommandsObject* create(QQmlEngine*, QJSEngine*);

    QString zoomInTitle() const { return QStringLiteral("Zoom In"); }
    QString zoomOutTitle() const { return QStringLiteral("Zoom Out"); }
    QString actualSizeTitle() const { return QStringLiteral("Actual Size (100%)"); }
    QString levelMenuTitle() const { return QStringLiteral("Zoom Level"); }
    QStringList zoomInShortcuts() const;
    QStringList zoomOutShortcuts() const;
    QStringList actualSizeShortcuts() const;
    QVariantList levels() const;

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void actualSize();
    Q_INVOKABLE void chooseLevel(int percent);
    Q_INVOKABLE QString levelTitle(int percent) const {
        return VQZoomCommands::levelTitle(percent);
    }

private:
    QPointer<Settings> m_settings;
};

// ---- Kit theme and host hooks ------------------------------------------------

// The kit's colour set. Settable from QML as `vqKitTheme` values.
struct VQKitTheme {
    Q_GADGET
    QML_VALUE_TYPE(vqKitTheme)
    Q_PROPERTY(QColor bg MEMBER bg)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor dim MEMBER dim)
    Q_PROPERTY(QColor rim MEMBER rim)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QColor panelTop MEMBER panelTop)
    Q_PROPERTY(QColor panelBottom MEMBER panelBottom)
public:
    QColor bg;
    QColor text;
    QColor dim;
    QColor rim;
    QColor accent;
    QColor panelTop;
    QColor panelBottom;

    VQKitTheme() = default; // QML needs one; C++ names every colour
    VQKitTheme(QColor bg, QColor text, QColor dim, QColor rim, QColor accent, QColor panelTop,
               QColor panelBottom);

    friend bool operator==(const VQKitTheme&, const VQKitTheme&) = default;
};

// The two hooks through which the application ties the kit to itself. The
// host assigns both once at start-up, before any kit view exists; kit code
// only calls them.
struct VLQKitHost {
    // Defaults to the fixed set of defaultTheme().
    static std::function<VQKitTheme()> theme;
    // Takes a page name chosen by the caller; defaults to doing nothing.
    static std::function<void(const QString& page)> showHelp;

    // Greys 0.08 / 0.65 / 0.22 / 0.12, white text, a white rim at 0.25 and
    // the standard blue.
    static VQKitTheme defaultTheme();
    // Back to both defaults.
    static void reset();
};

// The kit's shared object: hands the current colour set to kit views.
// `theme` calls VLQKitHost::theme at every read and is announced again
// whenever a user default changes (the host answers from them).
class VQUI : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VQKitTheme theme READ theme NOTIFY themeChanged)
public:
    explicit VQUI(Settings* settings, QObject* parent = nullptr);
    static VQUI* create(QQmlEngine*, QJSEngine*);

    VQKitTheme theme() const;
    Q_INVOKABLE double z(double v) const { return v; }
    // The system face at a size (points) and weight (default regular); there
    // is no rounded design here.
    Q_INVOKABLE static QFont vqFont(double size, int weight = 400);
    // The system monospaced face at a size, default weight.
    Q_INVOKABLE static QFont vqMono(double size);
    // How a menu shows a key equivalent ("Ctrl+Q"): from a key sequence, its
    // text ("Ctrl++") or a standard key (StandardKey.Quit, the first of its
    // bindings); empty for anything else.
    Q_INVOKABLE static QString shortcutText(const QVariant& shortcut);
    // How much larger than its own points an item is drawn in its window
    // (the page zoom, for an item on the zoomed page); 1 for no item.
    Q_INVOKABLE static double sceneScale(QQuickItem* item);
    // Scrolls every view around `item` as little as shows it with its focus
    // ring: for a ring that moves while its item keeps the focus.
    Q_INVOKABLE static void reveal(QQuickItem* item);
    // Puts `item` first among its siblings, and so first in the Tab order
    // among them.
    Q_INVOKABLE static void stackFirst(QQuickItem* item);
    // Page Up, Page Down, Home and End scroll a page: see
    // VQFocusScroll::scrollByKey. True when it took the key.
    Q_INVOKABLE static bool scrollByKey(QQuickItem* page, int key, int modifiers);

Q_SIGNALS:
    void themeChanged();
};

class VQHelpWindow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Asks the host to show help; nothing else.
    Q_INVOKABLE static void show(const QString& page);
};

// ---- About box ---------------------------------------------------------------

// QML singleton `VLQAbout`: the About box. show() opens it (one window,
// reused) and brings it to the front.
class VLQAbout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString productLine READ productLine CONSTANT)
    Q_PROPERTY(QString website READ website CONSTANT)
    Q_PROPERTY(QString websiteShort READ websiteShort CONSTANT)
public:
    explicit VLQAbout(QQmlEngine* engine, QObject* parent = nullptr);
    static VLQAbout* create(QQmlEngine* engine, QJSEngine*);

    QString applicationName() const;
    QString version() const;
    // "Tillora by Velquist · VLQ"
    QString productLine() const;
    // The maker's website (VLQCredit) and its short form, the address
    // without its scheme.
    QString website() const;
    QString websiteShort() const;

    Q_INVOKABLE void show();
    // The open About window, if any (tests).
    QQuickWindow* window() const { return m_window; }

private:
    QQmlEngine* m_engine;
    QPointer<QQuickWindow> m_window;
};
