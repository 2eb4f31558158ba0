#include "sheets/sheetmodel.h"

#include "sheets/dayfield.h"

#include "ui/amountentry.h"

SheetModel::SheetModel(QObject* parent) : QObject(parent) {}

SheetModel::~SheetModel() = default;

void SheetModel::setStore(Store* store) {
    if (store == m_store) return;
    QObject::disconnect(m_bookConnection);
    m_store = store;
    if (m_store)
        m_bookConnection = connect(m_store, &Store::bookChanged, this, [this] { bookChanged(); });
    Q_EMIT storeChanged();
    reload();
}

TLSheet SheetModel::sheet() const {
    return m_sheet.value_or(TLSheet());
}

void SheetModel::setSheet(const TLSheet& sheet) {
    m_sheet = sheet;
    Q_EMIT sheetChanged();
    reload();
}

void SheetModel::open(Store* store, const TLSheet& sheet) {
    m_sheet = sheet;
    setStore(store);
    m_complete = true;
    reload();
}

void SheetModel::componentComplete() {
    m_complete = true;
    reload();
}

const TLSheet& SheetModel::currentSheet() const {
    static const TLSheet none;
    return m_sheet ? *m_sheet : none;
}

void SheetModel::reload() {
    // QML sets the properties one by one and in no fixed order: the fields
    // are copied once everything is in.
    if (!m_complete || !m_store || !m_sheet) return;
    load();
    Q_EMIT changed();
}

bool SheetModel::save() {
    if (m_finished || !m_store) return false;
    // A day or an amount still being typed is read now: Save may be pressed
    // with the field still holding the keyboard, and a text that does not
    // read must neither save what was there before nor be dropped. The
    // first field, in the form's order, that does not read takes the
    // keyboard.
    bool fieldsRead = true;
    for (QObject* child : children()) {
        if (auto* day = qobject_cast<DayChoice*>(child))
            fieldsRead = (fieldsRead ? day->takeForSave() : day->take()) && fieldsRead;
        else if (auto* amount = qobject_cast<AmountEntry*>(child))
            fieldsRead = (fieldsRead ? amount->takeForSave() : amount->take()) && fieldsRead;
    }
    if (!fieldsRead || !canSave()) return false;
    m_finished = true;
    commit();
    Q_EMIT finishedChanged();
    return true;
}

bool SheetModel::remove() {
    if (m_finished || !m_store || !canRemove()) return false;
    m_finished = true;
    erase();
    Q_EMIT finishedChanged();
    return true;
}

// ---- AccountChoice ---------------------------------------------------------

AccountChoice::AccountChoice(QObject* parent) : QObject(parent) {}

void AccountChoice::setStore(Store* store) {
    if (store == m_store) return;
    QObject::disconnect(m_connection);
    m_store = store;
    if (m_store) m_connection = connect(m_store, &Store::bookChanged, this, [this] { refresh(); });
    refresh();
}

void AccountChoice::setId(const std::optional<QUuid>& id) {
    if (id == m_id) return;
    m_id = id;
    Q_EMIT changed();
}

int AccountChoice::index() const {
    return m_id ? int(m_ids.indexOf(*m_id)) : -1;
}

void AccountChoice::pick(int index) {
    if (index < 0 || index >= m_ids.size()) return;
    setId(m_ids[index]);
}

void AccountChoice::refresh() {
    QList<QUuid> ids;
    QStringList names;
    if (m_store) {
        for (const Account& a : m_store->activeAccounts()) {
            ids.append(a.id);
            names.append(a.name);
        }
    }
    if (ids == m_ids && names == m_names) return;
    m_ids = std::move(ids);
    m_names = std::move(names);
    Q_EMIT changed();
}
