#pragma once

#include "widgets/dialogs.h"
#include "widgets/progressdialog.h"

#include <QStringList>

#include <deque>
#include <optional>

/// Which dialogs a rig shows: scripted ones, or Qt's real ones, which a
/// RealDialogDriver then answers from the same script.
enum class DialogKind { Scripted, Real };

/// Dialogs whose answers a test queues up beforehand. Every dialog shown is
/// recorded; a dialog with no queued answer is cancelled (or answered No) and
/// recorded as unexpected. The progress of long work is Qt's real dialog, as
/// in the program, shown once the work runs progressMinimumDuration ms.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "open", "save", "colour", "question", "choice", "inform", "input", "inputs", "error"
        QStringList texts;
    };

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    std::deque<bool> questionAnswers;
    std::deque<Answer> choiceAnswers; // the Yes/No/Cancel questions
    std::deque<std::optional<QString>> inputReplies; // std::nullopt is Cancel
    std::deque<std::optional<std::pair<QString, QString>>> twoInputReplies; // std::nullopt is Cancel
    std::deque<ErrorChoice> errorAnswers;
    int progressMinimumDuration = 500;

    std::vector<Shown> shown;
    QStringList unexpected;

    QStringList kinds() const
    {
        QStringList result;
        for (const Shown &dialog : shown)
            result.append(dialog.kind);
        return result;
    }
    QStringList errors() const { return textsOf(QStringLiteral("error")); }
    QStringList messages() const { return textsOf(QStringLiteral("inform")); }

    // Recorded as the start file, then the filters.
    std::optional<QString> openFile(QWidget *, const QStringList &nameFilters, const QString &startFile) override
    {
        record(QStringLiteral("open"), QStringList{startFile} + nameFilters);
        return take(openAnswers, QStringLiteral("open"));
    }
    // Recorded as the filter, the default suffix, then the start file.
    std::optional<QString> saveFile(QWidget *, const QString &nameFilter, const QString &defaultSuffix,
                                    const QString &startFile) override
    {
        record(QStringLiteral("save"), {nameFilter, defaultSuffix, startFile});
        return take(saveAnswers, QStringLiteral("save"));
    }
    std::optional<QColor> chooseColour(QWidget *, const QColor &initial, const QList<QColor> &) override
    {
        record(QStringLiteral("colour"), {initial.name()});
        return take(colourAnswers, QStringLiteral("colour"));
    }
    bool askYesNo(QWidget *, const QString &body, const QString &title) override
    {
        record(QStringLiteral("question"), {body, title});
        return take(questionAnswers, QStringLiteral("question"));
    }
    Answer askYesNoCancel(QWidget *, const QString &body, const QString &title) override
    {
        record(QStringLiteral("choice"), {body, title});
        return take(choiceAnswers, QStringLiteral("choice"));
    }
    void inform(QWidget *, const QString &text) override { record(QStringLiteral("inform"), {text}); }
    QString inputText(QWidget *, const QString &title, const QString &prompt, const QString &defaultText) override
    {
        record(QStringLiteral("input"), {title, prompt, defaultText});
        return take(inputReplies, QStringLiteral("input")).value_or(defaultText);
    }
    // Recorded as the title, the labels, the fields' texts, then the buttons.
    std::optional<std::pair<QString, QString>> inputTwoTexts(QWidget *, const TwoTexts &texts) override
    {
        record(QStringLiteral("inputs"),
               {texts.title, texts.firstLabel, texts.secondLabel, texts.first, texts.second, texts.okText,
                texts.cancelText});
        return take(twoInputReplies, QStringLiteral("inputs"));
    }
    std::unique_ptr<Progress> progress(QWidget *parent, const QString &title, const QString &label,
                                       const QString &cancelText) override
    {
        return std::make_unique<ProgressDialog>(parent, title, label, cancelText, progressMinimumDuration);
    }
    ErrorChoice reportError(const QString &text, std::uint8_t) override
    {
        record(QStringLiteral("error"), {text});
        return takeErrorAnswer();
    }

    // Also used by RealDialogDriver, which answers Qt's real dialogs from this script.
    void record(const QString &kind, const QStringList &texts) { shown.push_back({kind, texts}); }

    // Nothing queued: the dialog is cancelled, or the question answered No.
    template<typename T>
    T take(std::deque<T> &queue, const QString &kind)
    {
        if (queue.empty()) {
            unexpected.append(kind);
            return T{};
        }
        return takeFront(queue);
    }

    ErrorChoice takeErrorAnswer() { return errorAnswers.empty() ? ErrorChoice::Continue : takeFront(errorAnswers); }

private:
    QStringList textsOf(const QString &kind) const
    {
        QStringList result;
        for (const Shown &dialog : shown) {
            if (dialog.kind == kind)
                result.append(dialog.texts.constFirst());
        }
        return result;
    }

    template<typename T>
    static T takeFront(std::deque<T> &queue)
    {
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
