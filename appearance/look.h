#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Settings;

// One colour theme of the application: an id, a display name, sixteen colours
// by role and the flag that swaps brushed panels for the carbon weave.
//
// C++: a plain value with value equality; the six looks are built once and
// never change. QML: the value type `look` (every field below is a read-only
// property, e.g. `look.accent`, `look.carbon`), resolved by the singleton
// `Looks` and handed to every widget through its `look` property.
class Look {
    Q_GADGET
    QML_VALUE_TYPE(look)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor bg MEMBER bg CONSTANT)
    Q_PROPERTY(QColor panelTop MEMBER panelTop CONSTANT)
    Q_PROPERTY(QColor panelBottom MEMBER panelBottom CONSTANT)
    Q_PROPERTY(QColor well MEMBER well CONSTANT)
    Q_PROPERTY(QColor line MEMBER line CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor soft MEMBER soft CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accent2 MEMBER accent2 CONSTANT)
    Q_PROPERTY(QColor video MEMBER video CONSTANT)
    Q_PROPERTY(QColor audio MEMBER audio CONSTANT)
    Q_PROPERTY(QColor title MEMBER title CONSTANT)
    Q_PROPERTY(QColor solid MEMBER solid CONSTANT)
    Q_PROPERTY(QColor lcd MEMBER lcd CONSTANT)
    Q_PROPERTY(QColor lcdGlass MEMBER lcdGlass CONSTANT)
    Q_PROPERTY(bool carbon MEMBER carbon CONSTANT)
    // Not one of the sixteen: the desktop's standard red, the same in every
    // look, for destructive menu entries, overdue bills and budgets gone
    // over.
    Q_PROPERTY(QColor red READ red CONSTANT)
public:
    QString id;
    QString name;
    QColor bg;
    QColor panelTop;
    QColor panelBottom;
    QColor well;
    QColor line;
    QColor text;
    QColor soft;
    QColor muted;
    QColor accent;
    QColor accent2;
    QColor video;
    QColor audio;
    QColor title;
    QColor solid;
    QColor lcd;
    QColor lcdGlass;
    bool carbon = false;

    // The studio look, so that a default-constructed value (QML's initial
    // `look` property) is always drawable.
    Look();
    Look(QString id, QString name, QColor bg, QColor panelTop, QColor panelBottom, QColor well,
         QColor line, QColor text, QColor soft, QColor muted, QColor accent, QColor accent2,
         QColor video, QColor audio, QColor title, QColor solid, QColor lcd, QColor lcdGlass,
         bool carbon);

    static const Look& studio();
    static const Look& ice();
    static const Look& rose();
    static const Look& lavender();
    // The look whose panels are the carbon weave. Named apart from the field
    // `carbon` (the flag), which C++ cannot give the same name.
    static const Look& carbonLook();
    static const Look& graphite();

    // studio, ice, rose, lavender, carbon, graphite: the order of every menu.
    static const QList<Look>& all();
    // The look with that id (canonically equivalent Unicode, case-sensitive,
    // untrimmed); "crimson" is the rose look; anything else is studio.
    static const Look& named(const QString& id);
    // The standard red of a dark desktop, 0xFF453A.
    static QColor red() { return c(0xFF453A); }

    // 0xRRGGBB (the top eight bits ignored) at the given opacity.
    static QColor c(quint32 rgb, double opacity = 1.0);

    friend bool operator==(const Look& a, const Look& b);
    friend bool operator!=(const Look& a, const Look& b) { return !(a == b); }
};

// QML singleton `Looks`: the current look and the list of looks.
//   current     the look of the user default "look" (default "studio"),
//               re-read whenever any code writes that key
//   currentId   the stored id; writing it stores the user default
//   all         the six looks in menu order (a list of `look` values)
//   named(id), c(rgb, opacity): as Look::named and Look::c
class Looks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Look current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString currentId READ currentId WRITE setCurrentId NOTIFY currentChanged)
    Q_PROPERTY(QVariantList all READ allLooks CONSTANT)
public:
    static inline const QString key = QStringLiteral("look");
    static inline const QString defaultId = QStringLiteral("studio");

    explicit Looks(Settings* settings, QObject* parent = nullptr);
    static Looks* create(class QQmlEngine*, class QJSEngine*);

    Look current() const;
    QString currentId() const;
    void setCurrentId(const QString& id);
    QVariantList allLooks() const;

    Q_INVOKABLE Look named(const QString& id) const { return Look::named(id); }
    Q_INVOKABLE QColor c(quint32 rgb, double opacity = 1.0) const { return Look::c(rgb, opacity); }

Q_SIGNALS:
    void currentChanged();

private:
    Settings* m_settings;
};

// QML element `LookPalette { target: someItemOrWindow; look: Looks.current }`:
// gives the standard controls under `target` (text fields, pickers, menus,
// switches) a dark palette from the look, and keeps it in step with the
// look. Put one on the root of every window that holds standard controls.
class LookPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(Look look READ look WRITE setLook NOTIFY lookChanged)
public:
    using QObject::QObject;

    // The palette the standard controls get in a look.
    static QPalette paletteFor(const Look& look);
    // Writes that palette into the `palette` of an item or window.
    static void apply(QObject* target, const Look& look);

    QObject* target() const { return m_target; }
    void setTarget(QObject* target);
    Look look() const { return m_look; }
    void setLook(const Look& look);

Q_SIGNALS:
    void targetChanged();
    void lookChanged();

private:
    QPointer<QObject> m_target;
    Look m_look;
};
