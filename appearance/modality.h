#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether a modal dialog or notice is up anywhere in the program: while one
// is, the menu bar and the windows' key equivalents stand still (quitting
// excepted), so that nothing changes or is rebuilt behind a question that
// waits for its answer. Each modal says so itself, in QML:
//     Popup { modal: true; VQModal.showing: visible }
// and whatever must stand still asks `VQModal.up`. A modal destroyed while
// it shows counts no longer.
class VQModalAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // This object is a modal dialog or notice that shows now.
    Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY showingChanged)
    // Some modal dialog or notice shows now, this one or another.
    Q_PROPERTY(bool up READ up NOTIFY upChanged)

public:
    explicit VQModalAttached(QObject* attachee);
    ~VQModalAttached() override;

    bool showing() const { return m_showing; }
    void setShowing(bool showing);
    bool up() const;

Q_SIGNALS:
    void showingChanged();
    void upChanged();

private:
    bool m_showing = false;
};

class VQModal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VQModal is used through its attached properties")
    QML_ATTACHED(VQModalAttached)

public:
    using QObject::QObject;
    static VQModalAttached* qmlAttachedProperties(QObject* object);

    // Whether any modal dialog or notice shows now.
    static bool up();
    // Tells when up() changes.
    static VQModal* instance();

Q_SIGNALS:
    void upChanged();

private:
    friend class VQModalAttached;
    void count(int change);
    int m_showing = 0;
};
