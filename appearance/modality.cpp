#include "appearance/modality.h"

VQModalAttached::VQModalAttached(QObject* attachee) : QObject(attachee) {
    connect(VQModal::instance(), &VQModal::upChanged, this, &VQModalAttached::upChanged);
}

VQModalAttached::~VQModalAttached() {
    // Made with its modal and gone with it: one destroyed while it shows
    // holds nothing behind it still.
    if (m_showing) VQModal::instance()->count(-1);
}

void VQModalAttached::setShowing(bool showing) {
    if (showing == m_showing) return;
    m_showing = showing;
    VQModal::instance()->count(showing ? 1 : -1);
    Q_EMIT showingChanged();
}

bool VQModalAttached::up() const {
    return VQModal::up();
}

VQModalAttached* VQModal::qmlAttachedProperties(QObject* object) {
    return new VQModalAttached(object);
}

VQModal* VQModal::instance() {
    // One for the program, whatever engine its windows come from; never
    // destroyed, as modals may go after static objects do.
    static VQModal* const one = new VQModal;
    return one;
}

bool VQModal::up() {
    return instance()->m_showing > 0;
}

void VQModal::count(int change) {
    const bool was = m_showing > 0;
    m_showing += change;
    if ((m_showing > 0) != was) Q_EMIT upChanged();
}
