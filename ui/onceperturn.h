#pragma once

#include "book/store.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Runs a function once, at the next turn of the event loop, however many
// times it was asked for before then: the store assigns the book twice in
// one add, transfer or import, and a screen needs to compute only once.
// Nothing runs after the context object is gone.
class OncePerTurn {
public:
    OncePerTurn(QObject* context, std::function<void()> run)
        : m_context(context), m_run(std::move(run)) {}

    void request() {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(
            m_context, [this] { runNow(); }, Qt::QueuedConnection);
    }
    bool pending() const { return m_pending; }
    // Runs it at once when it is pending.
    void runNow() {
        if (!m_pending) return;
        m_pending = false;
        m_run();
    }

private:
    QObject* m_context;
    std::function<void()> m_run;
    bool m_pending = false;
};

// Points a screen model at `next`: it stops hearing the store it had and
// asks `turn` for a recompute on each change of the new store's book. False
// when `next` is the store it already has.
inline bool followStore(QObject* model, QPointer<Store>& current, Store* next, OncePerTurn& turn) {
    if (next == current) return false;
    if (current) QObject::disconnect(current, nullptr, model, nullptr);
    current = next;
    if (current) QObject::connect(current, &Store::bookChanged, model, [&turn] { turn.request(); });
    return true;
}
