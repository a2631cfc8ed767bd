#pragma once

#include "dialogs.h"

struct PictureFilterWords;

/// The open-picture dialog of the window, offering every readable picture
/// format; the last confirmed name is kept in fileName, and the dialog starts
/// in its folder the next time.
class OpenPictureDialog
{
public:
    explicit OpenPictureDialog(Dialogs &dialogs);

    /// Runs the dialog with its filters named in words; true when the user
    /// chose a file.
    bool execute(QWidget *parent, const PictureFilterWords &words);
    const QString &fileName() const { return m_fileName; }

private:
    Dialogs &m_dialogs;
    QString m_fileName;
};

/// The save-file dialog of the window: its filter and default extension are
/// fixed, and the last confirmed name is kept in fileName.
class SaveDialog
{
public:
    SaveDialog(Dialogs &dialogs, QString nameFilter, QString defaultSuffix = {});

    /// Runs the dialog, starting at startFile when one is given (a folder, or
    /// a name proposed in its folder), else in the folder of the last name
    /// confirmed; true when the user confirmed a name.
    bool execute(QWidget *parent, const QString &startFile = {});
    const QString &fileName() const { return m_fileName; }

private:
    Dialogs &m_dialogs;
    QString m_nameFilter;
    QString m_defaultSuffix;
    QString m_fileName;
};

/// The colour dialog of the window: it opens on the last accepted colour.
class ColourDialog
{
public:
    ColourDialog(Dialogs &dialogs, QColor initial, QList<QColor> customColours);

    bool execute(QWidget *parent);
    const QColor &colour() const { return m_colour; }

private:
    Dialogs &m_dialogs;
    QColor m_colour;
    QList<QColor> m_customColours;
};

/// The folder of the file at path, or nothing for no path.
QString folderOf(const QString &path);

/// A colour written as six hexadecimal digits in blue-green-red order, as in
/// "0000FF" for red. An invalid colour for text that is not such a value.
QColor colourFromBgrHex(QStringView hex);
