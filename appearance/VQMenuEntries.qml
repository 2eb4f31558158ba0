import QtQml

// The entries of a VQMenu that are made the first time the menu opens (its
// `entries`), in order: VQMenuItem, VQMenuSeparator and VQMenu. An
// Instantiator among them adds its own entries.
QtObject {
    default property list<QtObject> entries
}
