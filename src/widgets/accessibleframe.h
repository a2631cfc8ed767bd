#pragma once

class QWidget;

/// Lets screen readers know window as an application's main frame, as they
/// know the main windows of other programs, rather than as a plain filler.
void announceAsFrame(QWidget &window);
