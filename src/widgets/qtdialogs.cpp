/*
 * Puts questions and messages to the user through Qt's own dialogs and turns the outcome into a
 * plain value for the caller. The file, colour, message and text boxes run an event loop of their
 * own until answered, so other events are handled before such a call returns; a progress is handed
 * back at once for the work to drive. Both file dialogs take their first folder and name from
 * startAt, and both questions read their answer from the button that ask returns.
 */
#include "qtdialogs.h"

#include "progressdialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The dialog starts in start when it is a folder, else with start chosen in its folder.
void startAt(QFileDialog &dialog, const QString &start)
{
    // An empty start leaves the choice of folder to Qt.
    if (start.isEmpty())
        return;
    const QFileInfo info(start);
    if (info.isDir()) {
        dialog.setDirectory(start);
        return;
    }
    // A path that does not exist is no folder either and lands here: /a/new.bmp opens /a with
    // new.bmp as the name, so a file still to be made can be proposed.
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

} // namespace

std::optional<QString> QtDialogs::openFile(QWidget *parent, const QStringList &nameFilters, const QString &startFile)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    startAt(dialog, startFile);
    // Cancel and an accept without a file both give nullopt, so constFirst below never meets an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(QWidget *parent, const QString &nameFilter, const QString &defaultSuffix,
                                           const QString &startFile)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without asking, and a name is kept as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(nameFilter);
    dialog.setDefaultSuffix(defaultSuffix);
    startAt(dialog, startFile);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Unlike a cancelled dialog, an accept without a file gives an empty name and not nullopt.
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

std::optional<QColor> QtDialogs::chooseColour(QWidget *parent, const QColor &initial,
                                              const QList<QColor> &customColours)
{
    // Qt keeps the custom colours application-wide and has room for a fixed number.
    const int slots = std::min<int>(QColorDialog::customCount(), customColours.size());
    // With 3 colours only slots 0 to 2 are written and the others keep what they held; colours
    // beyond Qt's last slot are left out. This has to come before getColor opens the dialog that
    // offers them.
    for (int i = 0; i < slots; ++i)
        QColorDialog::setCustomColor(i, customColours[i]);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // Qt reports Cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

namespace {

// The question's explanatory sentence is its title, which a desktop may cut
// to the width of the box; the box's text repeats it whole, above the short
// question, so that no one answers without having read it.
QMessageBox::StandardButton ask(QWidget *parent, const QString &body, const QString &title,
                                QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Question, title, title, buttons, parent);
    box.setInformativeText(body);
    // Keeps a title containing < or & from being read as markup.
    box.setTextFormat(Qt::PlainText);
    // The cast holds because the box has standard buttons only, whose value exec then returns.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

// Whatever is not Yes, closing the box included, gives false.
bool QtDialogs::askYesNo(QWidget *parent, const QString &body, const QString &title)
{
    return ask(parent, body, title, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Answer QtDialogs::askYesNoCancel(QWidget *parent, const QString &body, const QString &title)
{
    switch (ask(parent, body, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Dismissing the box, as with Escape, ends here too, so that only a pressed Yes or No counts
    // as a decision.
    default:
        return Answer::Cancel;
    }
}

void QtDialogs::inform(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

// Cancel gives back defaultText, so the caller cannot tell it from accepting the text unchanged;
// an accepted empty line comes back empty.
QString QtDialogs::inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &defaultText)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    return accepted ? text : defaultText;
}

// The minimum duration stays at ProgressDialog's default of 500 ms, so short work shows nothing.
std::unique_ptr<Progress> QtDialogs::progress(QWidget *parent, const QString &title, const QString &label,
                                              const QString &cancelText)
{
    return std::make_unique<ProgressDialog>(parent, title, label, cancelText);
}

ErrorChoice QtDialogs::reportError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text);
    box.setInformativeText(QStringLiteral("Continue to go on working, or end the program at once; "
                                          "what is not saved is then lost."));
    QPushButton *continueButton = box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("End program"), QMessageBox::DestructiveRole);
    box.setDefaultButton(continueButton);
    // Escape and closing the box mean Continue, as Enter does by default, so that ending the
    // program takes a deliberate press of the other button.
    box.setEscapeButton(continueButton);
    box.exec();
    // These are custom buttons, for which exec returns no standard button value, so the pressed
    // button itself is compared.
    return box.clickedButton() == continueButton ? ErrorChoice::Continue : ErrorChoice::EndProgram;
}
