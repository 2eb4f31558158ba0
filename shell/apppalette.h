/*
 * Exposes the application palette's colours to QML as read-only properties that all share one
 * changed() notification. No colour is stored: each getter asks role() for the current palette, so
 * when changed() fires, every bound property reads again and gets the new value. The signal
 * depends on the event filter that the constructor puts on the application object, and that filter
 * is installed only when a QCoreApplication already exists; an object made earlier never signals.
 * Twenty properties read the Active colour group and four read the Disabled group.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQmlIntegration>

// QML singleton `AppPalette`: the application palette that the appearance kit
// keeps in step with the look, role by role, for the windows to hand to
// their standard controls (Qt Quick's controls do not follow the application
// palette by themselves, and popups made later would come up light).
class AppPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor windowText READ windowText NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor alternateBase READ alternateBase NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor button READ button NOTIFY changed)
    Q_PROPERTY(QColor buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QColor brightText READ brightText NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor highlightedText READ highlightedText NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor linkVisited READ linkVisited NOTIFY changed)
    Q_PROPERTY(QColor toolTipBase READ toolTipBase NOTIFY changed)
    Q_PROPERTY(QColor toolTipText READ toolTipText NOTIFY changed)
    Q_PROPERTY(QColor light READ light NOTIFY changed)
    Q_PROPERTY(QColor midlight READ midlight NOTIFY changed)
    Q_PROPERTY(QColor mid READ mid NOTIFY changed)
    Q_PROPERTY(QColor dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor disabledWindowText READ disabledWindowText NOTIFY changed)
    Q_PROPERTY(QColor disabledText READ disabledText NOTIFY changed)
    Q_PROPERTY(QColor disabledButtonText READ disabledButtonText NOTIFY changed)
    Q_PROPERTY(QColor disabledHighlight READ disabledHighlight NOTIFY changed)

public:
    explicit AppPalette(QObject* parent = nullptr);

    // Active group: the colours of a window that has focus. For example, window() is the palette's
    // Window role as an active window draws it.
    QColor window() const { return role(QPalette::Active, QPalette::Window); }
    QColor windowText() const { return role(QPalette::Active, QPalette::WindowText); }
    QColor base() const { return role(QPalette::Active, QPalette::Base); }
    QColor alternateBase() const { return role(QPalette::Active, QPalette::AlternateBase); }
    QColor text() const { return role(QPalette::Active, QPalette::Text); }
    QColor placeholderText() const { return role(QPalette::Active, QPalette::PlaceholderText); }
    QColor button() const { return role(QPalette::Active, QPalette::Button); }
    QColor buttonText() const { return role(QPalette::Active, QPalette::ButtonText); }
    QColor brightText() const { return role(QPalette::Active, QPalette::BrightText); }
    QColor highlight() const { return role(QPalette::Active, QPalette::Highlight); }
    QColor highlightedText() const { return role(QPalette::Active, QPalette::HighlightedText); }
    QColor link() const { return role(QPalette::Active, QPalette::Link); }
    QColor linkVisited() const { return role(QPalette::Active, QPalette::LinkVisited); }
    QColor toolTipBase() const { return role(QPalette::Active, QPalette::ToolTipBase); }
    QColor toolTipText() const { return role(QPalette::Active, QPalette::ToolTipText); }
    QColor light() const { return role(QPalette::Active, QPalette::Light); }
    QColor midlight() const { return role(QPalette::Active, QPalette::Midlight); }
    QColor mid() const { return role(QPalette::Active, QPalette::Mid); }
    QColor dark() const { return role(QPalette::Active, QPalette::Dark); }
    QColor shadow() const { return role(QPalette::Active, QPalette::Shadow); }
    // Disabled group: the same roles as a disabled control draws them, so QML can grey text,
    // buttons and selection without working out its own colours.
    QColor disabledWindowText() const { return role(QPalette::Disabled, QPalette::WindowText); }
    QColor disabledText() const { return role(QPalette::Disabled, QPalette::Text); }
    QColor disabledButtonText() const { return role(QPalette::Disabled, QPalette::ButtonText); }
    QColor disabledHighlight() const { return role(QPalette::Disabled, QPalette::Highlight); }

Q_SIGNALS:
    // Whenever the application palette changed.
    void changed();

protected:
    // Called for every event sent to the application, not just palette changes, so it must stay
    // cheap and return the base class's answer to let each event through.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Static because it keeps no state: it reads QGuiApplication::palette() afresh on each call,
    // so a getter called inside a changed() handler already sees the new colours.
    static QColor role(QPalette::ColorGroup group, QPalette::ColorRole role);
};
