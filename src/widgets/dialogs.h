#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class Progress;
class QWidget;

/// What the user chose in the error report.
enum class ErrorChoice { Continue, EndProgram };

/// The answer to a Yes/No/Cancel question; closing the box is Cancel.
enum class Answer { Cancel, Yes, No };

/// The modal dialogs the editor shows. The program uses QtDialogs; tests
/// script the answers instead.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    /// A file to open, or nothing when cancelled. nameFilters in the order they
    /// are offered, each as "Description (*.ext1 *.ext2)"; the dialog starts
    /// in startFile when it is a folder, else with startFile chosen in its
    /// folder, when one is given.
    virtual std::optional<QString> openFile(QWidget *parent, const QStringList &nameFilters,
                                            const QString &startFile) = 0;

    /// A path to save to, or nothing when cancelled. The name comes back as
    /// typed; defaultSuffix, when not empty, is added to a name without one.
    /// The dialog starts in startFile when it is a folder, else with startFile
    /// proposed in its folder, when one is given.
    virtual std::optional<QString> saveFile(QWidget *parent, const QString &nameFilter, const QString &defaultSuffix,
                                            const QString &startFile) = 0;

    /// A colour, or nothing when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                               const QList<QColor> &customColours) = 0;

    /// A Yes/No question with the question icon; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &body, const QString &title) = 0;
    /// The same question with a Cancel button besides.
    virtual Answer askYesNoCancel(QWidget *parent, const QString &body, const QString &title) = 0;

    virtual void inform(QWidget *parent, const QString &text) = 0;

    /// A line of text; Cancel gives defaultText back.
    virtual QString inputText(QWidget *parent, const QString &title, const QString &prompt,
                              const QString &defaultText) = 0;

    /// The texts of a dialog of two text fields, each with its label.
    struct TwoTexts
    {
        QString title;
        QString firstLabel;
        QString secondLabel;
        QString first; // the fields' texts at the start
        QString second;
        QString okText;
        QString cancelText;
    };
    /// The two fields' texts once OK is pressed, or nothing when cancelled.
    virtual std::optional<std::pair<QString, QString>> inputTwoTexts(QWidget *parent, const TwoTexts &texts) = 0;

    /// The progress of long work, shown over parent with title, label and a
    /// button with cancelText once the work runs long.
    virtual std::unique_ptr<Progress> progress(QWidget *parent, const QString &title, const QString &label,
                                               const QString &cancelText) = 0;

    /// Shows an error that ended a handler and asks whether to go on, in the
    /// language of languageIndex (0 Hungarian, 1 English) around text.
    virtual ErrorChoice reportError(const QString &text, std::uint8_t languageIndex) = 0;
};
