#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The application's three faces: display (Unbounded) for titles, body
// (Manrope) for all other text, and the system's monospaced face, bold, for
// figures on glass read-outs.
//
// Sizes are in points, which here are device-independent pixels, and may be
// fractional (10.5, 12.5). Weights are the named scale below; Heavy is the
// 800 face of both families.
//
// QML singleton `EFonts`: `font: EFonts.body(11, EFonts.Bold)`,
// `EFonts.display(17)`, `EFonts.lcd(12)`; plus the family names
// `EFonts.displayFamily` and `EFonts.bodyFamily`.
class EFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(QString bodyFamily READ bodyFamily CONSTANT)
public:
    enum Weight {
        UltraLight = 100,
        Thin = 200,
        Light = 300,
        Regular = 400,
        Medium = 500,
        Semibold = 600,
        Bold = 700,
        Heavy = 800,
        Black = 900,
    };
    Q_ENUM(Weight)

    using QObject::QObject;

    // Registers the font files shipped in the resources for this process:
    // every Unbounded face, then every Manrope face. A missing folder or file
    // is skipped and a failed registration ignored; a second call (or a file
    // already registered) changes nothing.
    static void registerFonts();
    // The same over another folder (tests).
    static void registerFonts(const QString& folder);
    // Where the shipped fonts live in the resources.
    static QString resourceFolder();

    static QString displayFamily() { return QStringLiteral("Unbounded"); }
    static QString bodyFamily() { return QStringLiteral("Manrope"); }

    Q_INVOKABLE static QFont display(double size, int weight = Heavy);
    Q_INVOKABLE static QFont body(double size, int weight = Regular);
    Q_INVOKABLE static QFont lcd(double size);
    // A font of the given family, size (points) and weight; what the kit's
    // widgets use where they name the body family directly.
    Q_INVOKABLE static QFont make(const QString& family, double size, int weight);
    // A copy of the font with extra letter spacing (points).
    Q_INVOKABLE static QFont tracked(const QFont& font, double spacing);
    // Sets the size in points as the text engine will draw it.
    static void setSize(QFont& font, double size);
};
