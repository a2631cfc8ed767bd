#pragma once

#include <memory>

class QLocale;
class QTranslator;

/// Qt's own texts (the file and colour dialogs, the buttons of message boxes,
/// the text fields' menus) in one language at a time: Qt's translation for
/// the language is installed while it is spoken, none for English, in which
/// Qt writes its texts.
class QtTexts
{
public:
    QtTexts();
    QtTexts(const QtTexts &) = delete;
    QtTexts &operator=(const QtTexts &) = delete;
    ~QtTexts();

    /// Qt's texts from now on in language, or in English where Qt has no
    /// translation for it.
    void speak(const QLocale &language);

private:
    void dropTranslation();

    std::unique_ptr<QTranslator> m_translator;
};
