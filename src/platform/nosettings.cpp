#include "nosettings.h"

#include <QSettings>

void keepNoSettingsBetweenRuns()
{
    // A folder beneath /dev/null can never be made, not even by root: nothing
    // is read from it, and every write to it fails without a word. That holds
    // too for the colour dialog's custom colours, which Qt writes from a global
    // destructor after main() has returned, when a folder of our own that was
    // removed at the end of main() would be made again.
    const QString nowhere = QStringLiteral("/dev/null/platko");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}
