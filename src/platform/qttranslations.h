#pragma once

class QCoreApplication;
class QLocale;

/// Lets Qt's own texts (the file and colour dialogs, the buttons of message
/// boxes) speak the given language, as the desktop's own dialogs do, where Qt
/// has a translation for it; the program's own texts keep their language
/// button. The translation belongs to application.
void translateQtTexts(QCoreApplication &application, const QLocale &language);
