/*
 * Keeps an amount field's text next to the stored amount it was shown from, and judges the text
 * only when asked. show() records the stored amount and its shown form, type() only replaces the
 * text, and take() reads the text and records its problem, which note() turns into words. read()
 * gives the stored amount itself while the text equals the shown form, so an amount with more
 * decimals than may be typed survives a save without edits. Every change of problem goes through
 * setProblem, which emits noteChanged only when the problem really changes.
 */
#include "ui/amountentry.h"

namespace {

// "1,234.56" in the locale's marks: how an amount is typed.
QString example(const Money::Marks& m) {
    // Only the first grouping character is used, and none when the locale has none: grouping ","
    // with decimal "." gives "1,234.56", while no grouping with decimal "," gives "1234,56".
    const QString grouping = m.grouping.isEmpty() ? QString() : QString(m.grouping[0]);
    return QStringLiteral("1") + grouping + QStringLiteral("234") + m.decimal +
           QStringLiteral("56");
}

} // namespace

AmountEntry::AmountEntry(QObject* parent) : QObject(parent) {}

QString AmountEntry::prompt() const {
    // Built from the decimal mark alone, so a decimal "," gives "0,00".
    return QStringLiteral("0") + Money::userMarks().decimal + QStringLiteral("00");
}

QString AmountEntry::note() const {
    using Problem = Money::Typed::Problem;
    const Money::Marks m = Money::userMarks();
    // The form hint is added to every refusal about the text's form; the tooLarge note leaves it
    // off.
    const QString typeIt = QStringLiteral(" Type it like %1.").arg(example(m));
    switch (m_problem) {
    case Problem::notAnAmount:
        return QStringLiteral("Not an amount.") + typeIt;
    case Problem::misplacedGrouping:
        // A space-like grouping mark would be invisible between the quotes, so it is named in
        // words instead.
        if (!m.grouping.isEmpty() && m.grouping[0].category() == QChar::Separator_Space)
            return QStringLiteral("A space groups thousands here.") + typeIt;
        return QStringLiteral("\u201C%1\u201D groups thousands here.")
                   .arg(m.grouping.isEmpty() ? QString() : QString(m.grouping[0])) +
               typeIt;
    case Problem::tooManyDecimals:
        return QStringLiteral("Two decimals at most.") + typeIt;
    case Problem::twoDecimalMarks:
        return QStringLiteral("One decimal mark at most.") + typeIt;
    case Problem::tooLarge:
        return QStringLiteral("Too large an amount.");
    case Problem::none:
    // A blank field is never refused, since take() records blank as none, so neither case has a
    // note.
    case Problem::blank:
        break;
    }
    return {};
}

void AmountEntry::show(const std::optional<Decimal>& amount) {
    m_stored = amount;
    m_shown = amount ? Money::typedText(*amount, Money::userMarks()) : QString();
    // The problem is cleared before the text is compared, so an old note ends even when the text
    // is unchanged.
    setProblem(Money::Typed::Problem::none);
    if (m_text == m_shown) return;
    m_text = m_shown;
    Q_EMIT textChanged();
}

void AmountEntry::type(const QString& text) {
    setProblem(Money::Typed::Problem::none);
    if (text == m_text) return;
    m_text = text;
    Q_EMIT textChanged();
}

bool AmountEntry::take() {
    const Money::Typed::Problem problem = read().problem;
    // Blank is recorded as none, so take() returns true for an empty field.
    setProblem(problem == Money::Typed::Problem::blank ? Money::Typed::Problem::none : problem);
    return reads();
}

bool AmountEntry::takeForSave() {
    if (take()) return true;
    Q_EMIT wanted();
    return false;
}

bool AmountEntry::isBlank() const {
    return read().problem == Money::Typed::Problem::blank;
}

std::optional<Decimal> AmountEntry::value() const {
    return read().value;
}

Money::Typed AmountEntry::read() const {
    // While the text equals the shown form, even after edits that return to it, the stored amount
    // is returned without being read again.
    if (m_stored && m_text == m_shown) return {Money::Typed::Problem::none, m_stored};
    return Money::readTyped(m_text, Money::userMarks());
}

void AmountEntry::setProblem(Money::Typed::Problem problem) {
    if (problem == m_problem) return;
    m_problem = problem;
    Q_EMIT noteChanged();
}
