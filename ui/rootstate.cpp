/*
 * Holds the screen shown and the optional open sheet, and signals only when either really changes.
 */
#include "ui/rootstate.h"

#include "platform/settings.h"

RootState::RootState(QObject* parent) : QObject(parent) {}

void RootState::setScreen(Screen::Value screen) {
    if (screen == m_screen) return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void RootState::open(const TLSheet& sheet) {
    if (const auto tx = sheet.transaction(); tx && tx->kind == TxKind::transfer) return;
    // A sheet with the same id replaces the stored payload without emitting sheetChanged.
    const bool same = m_sheet && m_sheet->id() == sheet.id();
    m_sheet = sheet;
    if (!same) Q_EMIT sheetChanged();
}

void RootState::done() {
    if (!m_sheet) return;
    m_sheet.reset();
    Q_EMIT sheetChanged();
}

void RootState::appeared(Settings* settings) {
    // A null settings object skips the welcome. The flag is saved and synced before the help sheet
    // opens.
    if (!settings || settings->boolValue(QStringLiteral("welcomed"), false)) return;
    settings->setValue(QStringLiteral("welcomed"), true);
    settings->sync();
    open(TLSheet::help());
}
