#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QWindow;
class Settings;

// The main window's place between runs: its frame (position and size of
// its content, as the window reports it) and whether it was maximised, in
// the user defaults. A stored frame that lies off every screen gives way to
// the default size, centred on the primary screen.
class WindowMemory : public QObject {
    Q_OBJECT
public:
    static inline const QString frameKey = QStringLiteral("window.main.frame");
    static inline const QString maximizedKey = QStringLiteral("window.main.maximized");

    struct Placement {
        QRect frame;
        bool maximized = false;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    // Where the window opens. `stored` is the remembered frame, if any;
    // `screens` the available area of every screen, the primary one first.
    // A frame whose top 40 points show less than 100 points of width on
    // every screen cannot be grabbed there, and is replaced by the default
    // size centred on the primary screen (clipped to it when larger); a
    // remembered size below the minimum grows to it.
    static Placement placement(const std::optional<QRect>& stored, bool maximized,
                               const QList<QRect>& screens, QSize defaultSize, QSize minimumSize);

    // Places the window (before it is shown) from the user defaults and
    // stores each later move, resize and change of the maximised state,
    // shortly after it settles and once more when the application quits.
    WindowMemory(QWindow* window, Settings& settings, QSize defaultSize);

    // Shows the window where it was, maximised if it was.
    void show();

    // Stores the window's place now.
    void save();

private:
    QPointer<QWindow> m_window;
    Settings& m_settings;
    bool m_maximized = false;
    QTimer m_settle;
};
