#pragma once

// The editor sheets: one frame, the fields that recur, and one pattern that
// every sheet follows.
//
// QML (module Tillora.Sheets), all drawn with the kit's controls in the
// current look:
//
//   SheetFrame { title; saveTitle: "Save"; canSave: true; sheetWidth: 520;
//                extraTitle: ""; extra: () => {}; cancel; save; <rows> }
//       The heading (the title upper-cased), a grouped form holding the
//       rows, and the buttons: the destructive one on the left only while
//       extraTitle is not empty, then "Cancel" and the confirming button.
//       Return and Enter press the confirming button, and only while
//       canSave (a row that takes Return for itself accepts the key first);
//       Escape closes the sheet's popup. It closes nothing itself: cancel,
//       save and extra are the sheet's, and each ends in the sheet's done.
//       `initialFocus` is the row field that has the keyboard at first.
//   SheetRow { label; <one control> }
//       One row of the form: the caption on the left, the control on the
//       right; a row that is not visible takes no room.
//   SheetNote { text }    a callout line of the form
//   SheetTextField { label; text; takesReturn; onEdited(text);
//                    onSubmitted() }
//       a caption and a one-line text field; with takesReturn, Return in
//       the field emits submitted() and never reaches the frame
//   MoneyField { label; entry: AmountEntry }
//       the text field of an amount: the prompt (zero in the locale's form,
//       "0.00"), the read-out font, any text; what it reads as is the
//       entry's (ui/amountentry.h), and a text that is refused when the
//       field is left, on Return or by save() stays with a note under it
//   AccountPicker { label; choice: AccountChoice }
//   DayField { label; choice: DayChoice }
//       a day with a month grid in a pop-up; the time of day stays; a
//       typed day is read when the field is left, on Return and by save()
//   SheetPicker { label; model: [titles]; currentIndex; onActivated(i) }
//       activated comes after the menu has closed; the menu is rebuilt
//       only when the titles change
//   SheetSegmented, SheetToggle: the same for a segmented picker and a
//       switch (checked; onToggled(checked))
//
// The pattern (TxEditor.qml with TxEditorModel is the worked example):
//
//  1. A C++ view model derived from SheetModel, with QML_ELEMENT. QML sets
//     its `store` and `sheet` (the TLSheet that SheetHost shows); once both
//     are in, load() copies the record into the model's fields (the editing
//     copy). Each field is a property that QML binds and writes back from
//     the control's edit signal; every derived value (title, canSave, the
//     picker rows and indices) is a read-only property; all of them notify
//     through changed(). Pickers of accounts and days are AccountChoice
//     and DayChoice objects that the model owns: they write their id or
//     day only when the user picks. Amounts are AmountEntry objects that
//     the model owns, made in the form's order.
//  2. canSave() says whether the confirming button may run; commit() does
//     the one store operation and writes the status line; canRemove() and
//     erase() the same for the destructive button. save() and remove() run
//     them at most once per sheet, so a double press saves once, and
//     answer whether they ran.
//  3. The QML file holds the model, one SheetFrame bound to it and one row
//     per field, and ends every way out in `done`:
//
//         Item {
//             required property Store store
//             required property tlSheet sheet
//             required property var done
//             XModel { id: model; store: view.store; sheet: view.sheet }
//             SheetFrame {
//                 title: model.title
//                 canSave: model.canSave
//                 cancel: view.done
//                 save: () => { if (model.save()) view.done() }
//                 MoneyField { label: "Amount"; entry: model.amountEntry }
//             }
//         }
//
//  4. sheets/views.cpp registers the file for the sheet's cases; SheetHost
//     (shell) builds the file registered for the case (TLSheet::viewFile),
//     handing it store, sheet and done.
//
// Tests drive the model without a window (SheetModel::open), and the real
// window through the objectNames of the rows.

#include "ui/sheet.h" // TLSheet

#include "book/store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The base of every sheet's view model (see the pattern above).
class SheetModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(TLSheet sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    // The heading, as given (the frame upper-cases it).
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // Whether the destructive button is there.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    // Saved or removed: nothing more happens in this sheet.
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)

public:
    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    Store* store() const { return m_store; }
    void setStore(Store* store);
    TLSheet sheet() const;
    void setSheet(const TLSheet& sheet);
    // Both at once, then the fields from them: the model's start without
    // QML.
    void open(Store* store, const TLSheet& sheet);

    virtual QString title() const = 0;
    virtual bool canSave() const = 0;
    virtual bool canRemove() const { return false; }
    bool finished() const { return m_finished; }

    // The confirming button: commit() when canSave, once per sheet, after
    // reading any day or amount still being typed (a text that does not
    // read saves nothing). True when it ran (the sheet then closes).
    Q_INVOKABLE bool save();
    // The destructive button: erase() when canRemove, once per sheet.
    Q_INVOKABLE bool remove();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void storeChanged();
    void sheetChanged();
    // After any field or derived value changed.
    void changed();
    void finishedChanged();

protected:
    // Copies what the sheet edits into the fields (store and sheet are set).
    virtual void load() = 0;
    virtual void commit() = 0;
    virtual void erase() {}
    // After every assignment of the book while the sheet is open.
    virtual void bookChanged() {}
    const TLSheet& currentSheet() const;

private:
    void reload();

    QPointer<Store> m_store;
    std::optional<TLSheet> m_sheet;
    QMetaObject::Connection m_bookConnection;
    bool m_complete = false;
    bool m_finished = false;
};

// The choice of one open account for an AccountPicker: its rows are the
// active accounts in book order (names), following the store. It shows no
// row while the id is none or names an account that is closed or gone, and
// keeps that id: only pick() writes it.
class AccountChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's model")
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
    // The row of the chosen id, -1 when there is none.
    Q_PROPERTY(int index READ index NOTIFY changed)

public:
    explicit AccountChoice(QObject* parent = nullptr);

    void setStore(Store* store);
    std::optional<QUuid> id() const { return m_id; }
    void setId(const std::optional<QUuid>& id);

    QStringList names() const { return m_names; }
    int index() const;

    // The user chose row `index`; out of range does nothing.
    Q_INVOKABLE void pick(int index);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<Store> m_store;
    QMetaObject::Connection m_connection;
    QList<QUuid> m_ids;
    QStringList m_names;
    std::optional<QUuid> m_id;
};
