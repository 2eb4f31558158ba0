#include "shell/shell.h"

#include "shell/helpwindow.h"

#include "appearance/appearance.h"

#include <QQmlEngine>

namespace Shell {
void prepare(QQmlEngine& engine) {
    Appearance::addImportPath(engine);
    TLHelpWindow::setEngine(&engine);
}
} // namespace Shell
