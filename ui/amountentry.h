#pragma once

#include "book/decimal.h"
#include "book/money.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The text of an amount field (a sheet's, a budget row's) and what it reads
// as: in the locale and currency that Money::s writes in, with the decimal
// mark and digit grouping of that locale (Money::readTyped), so that
// "12,50" is twelve and a half in German and "12.50" there is refused,
// never read as 1250.
//
// A stored amount is shown in the form Money::typedText gives ("12,50" in
// German, "12.50" in US English), and while the text stays as shown it
// stands for exactly the stored amount, also one with more decimals than a
// person may type: saving without a change keeps the amount.
//
// What the text reads as is known at every key (value()), so that a sheet's
// button follows the typing; whether it is refused is said only once the
// typing ends (the field is left, Return is pressed, the sheet saves), as a
// typed day is: 1. on the way to 1.234,56 is no mistake. A refused text
// stays in the field, and the note says why until the next key.
class AmountEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view's model")
    // What the field shows.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // False while the text last taken is refused, with what the field says
    // about it (empty while nothing is refused).
    Q_PROPERTY(bool reads READ reads NOTIFY noteChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    // The prompt of an empty field: zero in the locale's form ("0.00",
    // "0,00").
    Q_PROPERTY(QString prompt READ prompt CONSTANT)

public:
    explicit AmountEntry(QObject* parent = nullptr);

    QString text() const { return m_text; }
    bool reads() const { return m_problem == Money::Typed::Problem::none; }
    QString note() const;
    QString prompt() const;

    // Shows a stored amount, or an empty field for none; any typing and
    // any note end.
    void show(const std::optional<Decimal>& amount);
    // What the field holds now; nothing is judged yet.
    Q_INVOKABLE void type(const QString& text);
    // The typing is over: true when the field is blank or reads; false
    // when the text is refused (note says why).
    Q_INVOKABLE bool take();
    // take() for a sheet about to save: a refused text also asks the field
    // for the keyboard (wanted), so that it can be put right.
    bool takeForSave();

    // Nothing but blanks.
    bool isBlank() const;
    // The amount the text stands for now; none when it is blank or does not
    // read.
    std::optional<Decimal> value() const;

Q_SIGNALS:
    void textChanged();
    void noteChanged();
    // Saving was refused for this field's text: the field takes the
    // keyboard.
    void wanted();

private:
    Money::Typed read() const;
    void setProblem(Money::Typed::Problem problem);

    QString m_text;
    // The stored amount and the text it was shown as.
    std::optional<Decimal> m_stored;
    QString m_shown;
    Money::Typed::Problem m_problem = Money::Typed::Problem::none;
};
