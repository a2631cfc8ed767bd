/*
 * Each dialog object keeps its last confirmed choice and hands it to the shared Dialogs as the
 * next starting point. A cancelled run returns false before the stored value is touched, so the
 * getters still give the earlier choice. The Dialogs is held by reference and must outlive these
 * objects.
 */
#include "dialogcomponents.h"

#include "platform/bitmap.h"
#include "platform/pictureloader.h"

#include <QFileInfo>

OpenPictureDialog::OpenPictureDialog(Dialogs &dialogs)
    : m_dialogs(dialogs)
{
}

// The folder of the file at path, or nothing for no path.
QString folderOf(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

bool OpenPictureDialog::execute(QWidget *parent, const PictureFilterWords &words)
{
    const std::optional<QString> chosen = m_dialogs.openFile(parent, pictureNameFilters(words), folderOf(m_fileName));
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

SaveDialog::SaveDialog(Dialogs &dialogs, QString nameFilter, QString defaultSuffix)
    : m_dialogs(dialogs)
    , m_nameFilter(std::move(nameFilter))
    , m_defaultSuffix(std::move(defaultSuffix))
{
}

bool SaveDialog::execute(QWidget *parent, const QString &startFile)
{
    // The last name itself is not proposed again, only its folder: after /a/b.map the dialog
    // starts in /a.
    const std::optional<QString> chosen = m_dialogs.saveFile(parent, m_nameFilter, m_defaultSuffix,
                                                             startFile.isEmpty() ? folderOf(m_fileName) : startFile);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

ColourDialog::ColourDialog(Dialogs &dialogs, QColor initial, QList<QColor> customColours)
    : m_dialogs(dialogs)
    , m_colour(initial)
    , m_customColours(std::move(customColours))
{
}

bool ColourDialog::execute(QWidget *parent)
{
    const std::optional<QColor> chosen = m_dialogs.chooseColour(parent, m_colour, m_customColours);
    if (!chosen)
        return false;
    m_colour = *chosen;
    return true;
}

QColor colourFromBgrHex(QStringView hex)
{
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    // The length is checked because toUInt alone takes shorter text: "FF" parses as 255 but gives
    // an invalid colour here.
    if (!ok || hex.size() != 6)
        return QColor();
    return colourFromValue(value);
}
