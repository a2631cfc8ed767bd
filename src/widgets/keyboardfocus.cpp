#include "keyboardfocus.h"

#include <QApplication>
#include <QWidget>

bool windowHasKeyboard(const QWidget &window)
{
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        // Without a focus widget the keys go to the active window itself.
        const QWidget *active = QApplication::activeWindow();
        return !active || active == &window;
    }
    // A control that takes typed text, such as a size field, marks itself for
    // the input methods.
    return focus->window() == &window && !focus->testAttribute(Qt::WA_InputMethodEnabled);
}
