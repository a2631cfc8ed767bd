/*
 * Implements the Dialogs interface with Qt's dialog classes, so that code holding a Dialogs
 * reference need not know them. For files and colours, an optional without a value tells a
 * cancelled dialog from an answer.
 */
#pragma once

#include "dialogs.h"

/// The dialogs as Qt's standard dialogs show them.
class QtDialogs final : public Dialogs
{
public:
    std::optional<QString> openFile(QWidget *parent, const QStringList &nameFilters, const QString &startFile) override;
    std::optional<QString> saveFile(QWidget *parent, const QString &nameFilter, const QString &defaultSuffix,
                                    const QString &startFile) override;
    // The custom colours go into slots that Qt shares across the application, so they turn up in
    // later colour dialogs too.
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                       const QList<QColor> &customColours) override;
    bool askYesNo(QWidget *parent, const QString &body, const QString &title) override;
    Answer askYesNoCancel(QWidget *parent, const QString &body, const QString &title) override;
    void inform(QWidget *parent, const QString &text) override;
    QString inputText(QWidget *parent, const QString &title, const QString &prompt,
                      const QString &defaultText) override;
    std::optional<std::pair<QString, QString>> inputTwoTexts(QWidget *parent, const TwoTexts &texts) override;
    // The caller owns the result and should drop it when the work ends, since
    // ProgressDialog::anyLives counts it for as long as it exists.
    std::unique_ptr<Progress> progress(QWidget *parent, const QString &title, const QString &label,
                                       const QString &cancelText) override;
    ErrorChoice reportError(const QString &text, std::uint8_t languageIndex) override;
};
