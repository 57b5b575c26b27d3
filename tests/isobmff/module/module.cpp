// The module has no code of its own: it is the box library, linked whole.
