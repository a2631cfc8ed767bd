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
        : script(script)
    {
        poll.setInterval(3);
        connect(&poll, &QTimer::timeout, this, &RealDialogDriver::answerNewDialog);
        poll.start();
    }

private:
    void answerNewDialog()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || isAnswered(dialog))
            return;
        answered.append(dialog);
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
        answered.removeAll(nullptr);
        return std::any_of(answered.cbegin(), answered.cend(),
                           [dialog](const QPointer<QWidget> &seen) { return seen == dialog; });
    }

    void answerFileDialog(QFileDialog &dialog)
    {
        const bool opening = dialog.acceptMode() == QFileDialog::AcceptOpen;
        const QString kind = opening ? QStringLiteral("open") : QStringLiteral("save");
        script.record(kind, dialog.nameFilters());
        const std::optional<QString> path = script.take(opening ? script.openAnswers : script.saveAnswers, kind);
        if (!path) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(*path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    void answerColourDialog(QColorDialog &dialog)
    {
        script.record(QStringLiteral("colour"), {dialog.currentColor().name()});
        const std::optional<QColor> colour = script.take(script.colourAnswers, QStringLiteral("colour"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        if (colour)
            dialog.setCurrentColor(*colour);
        QTest::mouseClick(buttons->button(colour ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }

    void answerInputDialog(QInputDialog &dialog)
    {
        script.record(QStringLiteral("input"), {dialog.windowTitle(), dialog.labelText(), dialog.textValue()});
        const std::optional<QString> reply = script.take(script.inputReplies, QStringLiteral("input"));
        if (!reply) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        auto *field = dialog.findChild<QLineEdit *>();
        field->selectAll();
        QTest::keyClicks(field, *reply);
        QTest::keyClick(field, Qt::Key_Return);
    }

    void answerMessageBox(QMessageBox &box)
    {
        QAbstractButton *button = nullptr;
        switch (box.icon()) {
        case QMessageBox::Question: {
            script.record(QStringLiteral("question"), {box.text(), box.windowTitle()});
            const bool yes = script.take(script.questionAnswers, QStringLiteral("question"));
            button = box.button(yes ? QMessageBox::Yes : QMessageBox::No);
            break;
        }
        case QMessageBox::Critical: {
            script.record(QStringLiteral("error"), {box.text()});
            const QMessageBox::ButtonRole wanted = script.takeErrorAnswer() == ErrorChoice::Continue
                ? QMessageBox::AcceptRole
                : QMessageBox::DestructiveRole;
            for (QAbstractButton *candidate : box.buttons()) {
                if (box.buttonRole(candidate) == wanted)
                    button = candidate;
            }
            break;
        }
        default:
            script.record(QStringLiteral("inform"), {box.text()});
            button = box.button(QMessageBox::Ok);
            break;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ScriptedDialogs &script;
    QTimer poll;
    QList<QPointer<QWidget>> answered;
};
