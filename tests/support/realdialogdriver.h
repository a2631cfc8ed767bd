#pragma once

#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

/// Answers Qt's real modal dialogs as a person does, with the keyboard and the
/// mouse, from a timer that runs inside their own event loops. The answers
/// come from the script's queues, exactly as ScriptedDialogs would give them,
/// and every dialog is recorded there the same way, so a test runs alike with
/// either kind of dialog.
class RealDialogDriver : public QObject
{
public:
    explicit RealDialogDriver(ScriptedDialogs &script)
        : m_script(script)
    {
        m_poll.setInterval(3);
        connect(&m_poll, &QTimer::timeout, this, &RealDialogDriver::answerNewDialog);
        m_poll.start();
    }

private:
    void answerNewDialog()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        // The progress of a long save asks nothing; it goes once the save is done.
        if (!dialog || !dialog->isVisible() || isAnswered(dialog) || qobject_cast<QProgressDialog *>(dialog))
            return;
        // Marked before it is answered, since the timer may tick again while the dialog is still
        // open, and a second pass would take another answer from the queue.
        m_answered.append(dialog);
        if (auto *files = qobject_cast<QFileDialog *>(dialog))
            answerFileDialog(*files);
        else if (auto *colours = qobject_cast<QColorDialog *>(dialog))
            answerColourDialog(*colours);
        else if (auto *input = qobject_cast<QInputDialog *>(dialog))
            answerInputDialog(*input);
        else if (auto *box = qobject_cast<QMessageBox *>(dialog))
            answerMessageBox(*box);
        else
            qFatal("an unknown modal dialog: %s", dialog->metaObject()->className());
    }

    bool isAnswered(const QWidget *dialog)
    {
        // A destroyed dialog turns its QPointer null, so a later dialog that happens to get the
        // same address still counts as new.
        m_answered.removeAll(nullptr);
        return std::ranges::any_of(m_answered, [dialog](const QPointer<QWidget> &seen) { return seen == dialog; });
    }

    void answerFileDialog(QFileDialog &dialog)
    {
        const bool opening = dialog.acceptMode() == QFileDialog::AcceptOpen;
        const QString kind = opening ? QStringLiteral("open") : QStringLiteral("save");
        m_script.record(kind, opening ? QStringList{startFile(dialog)} + dialog.nameFilters() : dialog.nameFilters());
        // An empty queue yields std::nullopt, as a queued cancel does, but also adds the kind to
        // the script's unexpected list.
        const std::optional<QString> path = m_script.take(opening ? m_script.openAnswers : m_script.saveAnswers, kind);
        if (!path) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        // The name field belongs to Qt's own file dialog widget; a native platform dialog has no
        // such child, so the dialog must not be native.
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(*path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    // The file an open dialog starts with, as ScriptedDialogs records it: the
    // name in its field, in the folder it shows.
    static QString startFile(const QFileDialog &dialog)
    {
        const QString name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        return name.isEmpty() ? QString() : dialog.directory().filePath(name);
    }

    void answerColourDialog(QColorDialog &dialog)
    {
        // Recorded before the answer is set, so the script holds the colour the dialog opened
        // with.
        m_script.record(QStringLiteral("colour"), {dialog.currentColor().name()});
        const std::optional<QColor> colour = m_script.take(m_script.colourAnswers, QStringLiteral("colour"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        if (colour)
            dialog.setCurrentColor(*colour);
        QTest::mouseClick(buttons->button(colour ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }

    void answerInputDialog(QInputDialog &dialog)
    {
        m_script.record(QStringLiteral("input"), {dialog.windowTitle(), dialog.labelText(), dialog.textValue()});
        const std::optional<QString> reply = m_script.take(m_script.inputReplies, QStringLiteral("input"));
        if (!reply) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        auto *field = dialog.findChild<QLineEdit *>();
        // Typing replaces a selection: a default of "5" and a reply of "12" give "12", where an
        // unselected field would keep the "5" too.
        field->selectAll();
        QTest::keyClicks(field, *reply);
        QTest::keyClick(field, Qt::Key_Return);
    }

    void answerMessageBox(QMessageBox &box)
    {
        QAbstractButton *button = nullptr;
        switch (box.icon()) {
        case QMessageBox::Question: {
            // The box's text repeats the title, the short question stands below it.
            if (box.text() != box.windowTitle())
                qFatal("the question's text does not repeat its title \"%s\"", qPrintable(box.windowTitle()));
            if (box.button(QMessageBox::Cancel)) {
                m_script.record(QStringLiteral("choice"), {box.informativeText(), box.windowTitle()});
                const Answer answer = m_script.take(m_script.choiceAnswers, QStringLiteral("choice"));
                button = box.button(answer == Answer::Yes      ? QMessageBox::Yes
                                        : answer == Answer::No ? QMessageBox::No
                                                               : QMessageBox::Cancel);
                break;
            }
            m_script.record(QStringLiteral("question"), {box.informativeText(), box.windowTitle()});
            const bool yes = m_script.take(m_script.questionAnswers, QStringLiteral("question"));
            button = box.button(yes ? QMessageBox::Yes : QMessageBox::No);
            break;
        }
        case QMessageBox::Critical: {
            m_script.record(QStringLiteral("error"), {box.text()});
            const QMessageBox::ButtonRole wanted = m_script.takeErrorAnswer() == ErrorChoice::Continue
                ? QMessageBox::AcceptRole
                : QMessageBox::DestructiveRole;
            for (QAbstractButton *candidate : box.buttons()) {
                if (box.buttonRole(candidate) == wanted)
                    button = candidate;
            }
            break;
        }
        default:
            m_script.record(QStringLiteral("inform"), {box.text()});
            button = box.button(QMessageBox::Ok);
            break;
        }
        // Every other box is answered by keys: arrows between its buttons, as a
        // person looks for the answer, then Space on the answer.
        m_byKeys = !m_byKeys;
        if (!m_byKeys) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        for (const Qt::Key arrow : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
            if (QWidget *focused = QApplication::focusWidget(); focused && focused->window() == &box)
                QTest::keyClick(focused, arrow);
        }
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

    ScriptedDialogs &m_script;
    QTimer m_poll;
    QList<QPointer<QWidget>> m_answered;
    bool m_byKeys = false;
};
