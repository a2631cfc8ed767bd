/*
 * Loads Qt's qtbase translation for a language and installs it in the application.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void translateQtTexts(QCoreApplication &application, const QLocale &language)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
