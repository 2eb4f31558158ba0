#pragma once

#include "book/store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

// What the shell tells the user about the money file: the status line,
// which puts a failed save before everything else until a save succeeds,
// the one-time notice that an unreadable money file was set aside, and the
// one that another copy took the book over. One per process, so that a
// rebuilt window does not tell them twice.
class NoticeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up with the store")
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    Q_PROPERTY(QString setAsideNotice READ setAsideNotice NOTIFY setAsideNoticeChanged)
    Q_PROPERTY(QString otherCopyNotice READ otherCopyNotice NOTIFY otherCopyNoticeChanged)

public:
    explicit NoticeModel(Store& store, QObject* parent = nullptr);

    // "Could not save the money file: " and the reason while the last save
    // failed; otherwise the store's status line.
    QString statusLine() const;
    // Where the unreadable money file lies now, in a sentence; empty when
    // there is none or the user has read it.
    QString setAsideNotice() const;
    Q_INVOKABLE void acknowledgeSetAside();
    // That this window saves nothing more, as another copy has the book; empty
    // while this copy writes or once the user has read it.
    QString otherCopyNotice() const;
    Q_INVOKABLE void acknowledgeOtherCopy();

Q_SIGNALS:
    void statusLineChanged();
    void setAsideNoticeChanged();
    void otherCopyNoticeChanged();

private:
    QPointer<Store> m_store;
    bool m_acknowledged = false;
    bool m_otherCopyAcknowledged = false;
};
