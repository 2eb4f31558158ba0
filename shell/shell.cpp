/*
 * Readies a QML engine before it loads anything: it adds the appearance import path, gives the
 * engine to the help window, and registers the view of every screen, every sheet and the help
 * sheet.
 */
#include "shell/shell.h"

#include "shell/helpwindow.h"

#include "appearance/appearance.h"
#include "screens/views.h"
#include "sheets/views.h"
#include "ui/sheet.h"

#include <QQmlEngine>

namespace Shell {
void prepare(QQmlEngine& engine) {
    Appearance::addImportPath(engine);
    TLHelpWindow::setEngine(&engine);
    Screens::registerViews();
    Sheets::registerViews();
    TLSheet::registerView(TLSheet::Case::help,
                          QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/TLHelpView.qml")));
}
} // namespace Shell
