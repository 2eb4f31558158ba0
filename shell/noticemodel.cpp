/*
 * Turns the store's state into the texts the shell shows, and passes the store's change signals on
 * as its own. Each text is worked out when it is read. Once an acknowledged flag is set, its
 * notice stays empty for the rest of this object's life, whatever the store reports later.
 */
#include "shell/noticemodel.h"

#include <QDir>

NoticeModel::NoticeModel(Store& store, QObject* parent) : QObject(parent), m_store(&store) {
    // Both the status and the save error feed statusLine, so either signal tells the view to read
    // it again.
    connect(&store, &Store::statusChanged, this, &NoticeModel::statusLineChanged);
    connect(&store, &Store::saveErrorChanged, this, &NoticeModel::statusLineChanged);
    connect(&store, &Store::setAsidePathChanged, this, &NoticeModel::setAsideNoticeChanged);
    connect(&store, &Store::anotherCopyWritesChanged, this, &NoticeModel::otherCopyNoticeChanged);
}

QString NoticeModel::statusLine() const {
    // The store is held by a QPointer, so once it is gone every text is empty.
    if (!m_store) return {};
    // While a save error is set, the status line shows it instead of the status.
    if (!m_store->saveError().isEmpty())
        return QStringLiteral("Could not save the money file: ") + m_store->saveError();
    return m_store->status();
}

QString NoticeModel::setAsideNotice() const {
    if (!m_store || m_acknowledged || m_store->setAsidePath().isEmpty()) return {};
    return QStringLiteral("Tillora could not read its money file, so it started with a new "
                          "book. The old file was not changed; it was moved aside to:\n") +
           QDir::toNativeSeparators(m_store->setAsidePath());
}

void NoticeModel::acknowledgeSetAside() {
    // A second acknowledge changes nothing and emits nothing.
    if (m_acknowledged) return;
    m_acknowledged = true;
    Q_EMIT setAsideNoticeChanged();
}

QString NoticeModel::otherCopyNotice() const {
    // The notice shows only while the store reports that another copy writes and the user has not
    // acknowledged it; if the store's flag goes back to false, the notice empties as well.
    if (!m_store || m_otherCopyAcknowledged || !m_store->anotherCopyWrites()) return {};
    return QStringLiteral("Another copy of Tillora has taken over your money book, so this window "
                          "saves nothing from now on: your last change here, and any you make "
                          "after it, are not saved. Carry on in the other copy, and close this "
                          "window.");
}

void NoticeModel::acknowledgeOtherCopy() {
    if (m_otherCopyAcknowledged) return;
    m_otherCopyAcknowledged = true;
    Q_EMIT otherCopyNoticeChanged();
}
