/*
 * Swaps the application's Qt translator for another language, removing the previous one first, so
 * that at most one of this object's is installed.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QtTexts::QtTexts() = default;

QtTexts::~QtTexts()
{
    dropTranslation();
}

void QtTexts::speak(const QLocale &language)
{
    dropTranslation();
    if (language.language() == QLocale::English || language.language() == QLocale::C)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // The application does not take ownership, so m_translator must keep the object alive until
    // dropTranslation has removed it.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}

void QtTexts::dropTranslation()
{
    if (!m_translator)
        return;
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
