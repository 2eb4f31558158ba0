#pragma once

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <unistd.h>

// How windows draw, chosen once after the QGuiApplication exists and before
// the first window. Header-only so that the start-up floor in bench/ draws
// its window exactly as the application does without linking the kit.
namespace Appearance {

// Whether a graphics processor's driver is there to draw with: a render
// node of the kernel's graphics drivers that this user may open.
inline bool hasGraphicsProcessor() {
    const QDir nodes(QStringLiteral("/dev/dri"));
    const QStringList names = nodes.entryList({QStringLiteral("renderD*")}, QDir::System);
    for (const QString& name : names)
        if (::access(QFile::encodeName(nodes.filePath(name)).constData(), R_OK | W_OK) == 0)
            return true;
    return false;
}

// Where only software draws OpenGL (no graphics driver, a virtual display,
// Mesa told to use software), Qt Quick's own software renderer draws the
// first frame several times sooner and smooths every edge itself. A real
// graphics processor keeps OpenGL, and with it the multisampling that
// smooths the shapes of the skin at no cost there. A renderer the user
// asked Qt for stays.
inline void chooseRenderer() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QString platform = QGuiApplication::platformName();
    const bool softwareOnly =
        platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0 || !hasGraphicsProcessor();
    if (softwareOnly) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // A change is drawn as soon as the event loop is free, not after
        // Qt's default 5 ms of idle time: with no display refresh to pace
        // the frames, that wait is only delay between a key and its answer
        // on the screen. Animations still tick at their own pace.
        if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
            qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
        return;
    }
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace Appearance
