#pragma once

#include "shell/lockmodel.h"
#include "shell/noticemodel.h"

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

// The real main window (Main.qml with everything under it) over throwaway
// folders, a fake owner check and a fake notification service.
class ShellHarness {
public:
    struct Options {
        QString look; // empty: the key stays absent
        bool requireUnlock = false;
        bool welcomed = true;
        double zoom = 0;                                           // 0: the key stays absent
        std::function<void(const QString& appFolder)> beforeStore; // lay files down
        std::function<void(Store&)> seed; // fill the book once the store exists
        std::function<void(Settings&)> beforeEngine;
        // The defaults the appearance kit was installed with (pictures for
        // people): they take the window's look before the engine starts, so
        // that the standard controls are drawn in its palette.
        Settings* palette = nullptr;
        QSize size = QSize(1380, 900);
        QString defaultsFile; // empty: a fresh file in the throwaway folder
        // Claimed by the store before it writes; none: it always may.
        SingleWriter* writer = nullptr;
    };

    explicit ShellHarness(const Options& options);
    ~ShellHarness();

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
    LockModel lock;
    std::unique_ptr<NoticeModel> notices;
    std::unique_ptr<QQmlApplicationEngine> engine;

    QQuickWindow* window() const;
    // The first item with that object name in the window, popups included;
    // null when none is there (or it is not visible, with visibleOnly).
    QQuickItem* find(const QString& name, bool visibleOnly = true) const;
    // The first visible item whose "text" property is exactly the text.
    QQuickItem* findText(const QString& text) const;
    // The root view shown now, and its navigation state.
    QQuickItem* rootView() const;
    QObject* nav() const;
    // The menu bar's title that reads `title` (its mnemonic's "&" left out).
    QQuickItem* menuTitle(const QString& title) const;
    // Opens a menu of the menu bar and chooses one of its items, by title.
    void chooseMenuItem(const QString& menu, const QString& item) const;
    // Lets what was queued run and the window draw it: two frames, since
    // what the layout of one frame moves shows in the next.
    void settle() const;
    // A left click in the middle of the item; a test with no item to click
    // fails.
    void click(QQuickItem* item) const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Types the text into whatever has the keyboard focus.
    void type(const QString& text) const;
    QImage grab() const;
};

// The set-up of a program that draws pictures of the window for people,
// once its QGuiApplication exists: the folder named on the command line
// (default "."), the appearance kit installed with defaults that take each
// harness window's look, and the clock pinned at `now` in New York.
class PictureRun {
public:
    PictureRun(int argc, char** argv, const QDateTime& now);

    // Options for a window in a look at a page zoom, whose standard
    // controls are drawn in that look.
    ShellHarness::Options options(const QString& look, double zoom);
    // Writes a picture into the folder and prints where it went (or that it
    // was not saved).
    void save(const QImage& image, const QString& name) const;

    QString folder;

private:
    QTemporaryDir m_scratch;
    std::unique_ptr<Settings> m_palette;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<ScopedClock> m_pin;
};

// What a window shows now: its renderer's backing store, as the renderer
// left it frame after frame, not a fresh drawing of the scene, which would
// hide what a partial redraw left behind.
QImage shown(QQuickWindow* window);

// The application folder inside a data home.
QString appFolderIn(const QString& dataHome);
