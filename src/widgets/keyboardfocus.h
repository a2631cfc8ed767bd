#pragma once

class QWidget;

/// Whether the keys typed now go to window's own controls: no menu is open,
/// no dialog runs, no other window of the program has the keyboard and the
/// control with the focus is no text field, which keeps the keys for itself.
bool windowHasKeyboard(const QWidget &window);
