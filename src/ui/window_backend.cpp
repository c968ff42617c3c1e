// FLTK window back-end (being written).
