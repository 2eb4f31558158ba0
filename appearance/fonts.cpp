#include "appearance/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

namespace {

// The fixed order: the display family's files first, then the body's.
const char* const kFontFiles[] = {
    "Unbounded-ExtraBold.ttf", "Manrope-Regular.ttf", "Manrope-Medium.ttf",
    "Manrope-SemiBold.ttf",    "Manrope-Bold.ttf",    "Manrope-ExtraBold.ttf",
};

} // namespace

QString EFonts::resourceFolder() {
    return QStringLiteral(":/tillora/fonts");
}

void EFonts::registerFonts() {
    registerFonts(resourceFolder());
}

void EFonts::registerFonts(const QString& folder) {
    static QSet<QString> done;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return;
    for (const char* name : kFontFiles) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (done.contains(path) || !QFileInfo::exists(path)) continue;
        done.insert(path);
        // A damaged file gives -1; the family then falls back to the
        // default face, which is all anyone could do about it.
        QFontDatabase::addApplicationFont(path);
    }
}

void EFonts::setSize(QFont& font, double size) {
    // Text is laid out in device-independent pixels, while QFont only takes
    // fractional sizes in typographic points; convert with the DPI the text
    // engine itself uses, so 10.5 stays 10.5 pixels.
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = double(qRound(screen->logicalDotsPerInchY()));
    if (dpi <= 0) dpi = 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
}

QFont EFonts::make(const QString& family, double size, int weight) {
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    setSize(font, size);
    return font;
}

QFont EFonts::display(double size, int weight) {
    return make(displayFamily(), size, weight);
}

QFont EFonts::body(double size, int weight) {
    return make(bodyFamily(), size, weight);
}

QFont EFonts::lcd(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setWeight(QFont::Bold);
    setSize(font, size);
    return font;
}

QFont EFonts::tracked(const QFont& font, double spacing) {
    QFont copy = font;
    copy.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return copy;
}
