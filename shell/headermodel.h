#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

#include "book/store.h"
#include "ui/onceperturn.h"

// How the header's row shares the width it has (in points) between the
// empty inset before the title, the title block and the LCD read-out; the
// keys and the theme picker keep their size. When room is short the inset
// gives way first (down to what clears the screw), then the lines under
// the title (they elide), then the read-out (it draws its figures smaller).
// The title itself always shows whole.
struct HeaderFit {
    static constexpr double spacing = 14;
    static constexpr double fullInset = 64;
    static constexpr double leastInset = 14;

    double inset = fullInset;
    double titleBlock = 0; // the title block's width
    double readout = 0;    // the read-out's width

    // `row`: the width inside the panel; `fixed`: the keys' and the
    // picker's; `title`: the title's own; `block`: the title block's
    // widest line; `lcd`: the read-out's natural width.
    static HeaderFit of(double row, double fixed, double title, double block, double lcd);
    bool operator==(const HeaderFit&) const = default;
};

// The header's three LCD read-outs, worked out from the store when it is
// set and once per turn of the event loop after the book changed (an add,
// a transfer or an import assigns the book twice); changed() tells the view
// when to read them again. It also lays out the header's row (HeaderFit)
// from the widths the view gives it.
class HeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString dueSoon READ dueSoon NOTIFY changed)
    Q_PROPERTY(QString royaltiesDue READ royaltiesDue NOTIFY changed)
    // What the view measures: the row's width inside the panel, the keys'
    // and the picker's together, the title's, the title block's widest
    // line and the read-out's natural width.
    Q_PROPERTY(double rowWidth MEMBER m_rowWidth NOTIFY fitChanged)
    Q_PROPERTY(double fixedWidth MEMBER m_fixedWidth NOTIFY fitChanged)
    Q_PROPERTY(double titleWidth MEMBER m_titleWidth NOTIFY fitChanged)
    Q_PROPERTY(double blockWidth MEMBER m_blockWidth NOTIFY fitChanged)
    Q_PROPERTY(double lcdWidth MEMBER m_lcdWidth NOTIFY fitChanged)
    // What it makes of them.
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double titleInset READ titleInset NOTIFY fitChanged)
    Q_PROPERTY(double titleBlockWidth READ titleBlockWidth NOTIFY fitChanged)
    Q_PROPERTY(double readoutWidth READ readoutWidth NOTIFY fitChanged)

public:
    explicit HeaderModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    // The balance of every active account, as currency text.
    QString total() const { return m_total; }
    // What the active bills due within 14 days ask for, overdue ones
    // included.
    QString dueSoon() const { return m_dueSoon; }
    // What the royalties not yet received are expected to bring.
    QString royaltiesDue() const { return m_royaltiesDue; }

    // Works the read-outs out now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

    double spacing() const { return HeaderFit::spacing; }
    HeaderFit fit() const;
    double titleInset() const { return fit().inset; }
    double titleBlockWidth() const { return fit().titleBlock; }
    double readoutWidth() const { return fit().readout; }

Q_SIGNALS:
    void storeChanged();
    // After each recompute: when the store is set, and once after one or
    // more changes of the book.
    void changed();
    // One of the measured widths changed.
    void fitChanged();

private:
    double m_rowWidth = 0;
    double m_fixedWidth = 0;
    double m_titleWidth = 0;
    double m_blockWidth = 0;
    double m_lcdWidth = 0;
    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    QString m_total, m_dueSoon, m_royaltiesDue;
};
