/*
 * Adds picture files to the source column, replaces its whole content and removes single sheets.
 * The ways of adding meet in addPictureFile(), which reads the file, builds its widget, sets it
 * below the last sheet and announces it by a signal. The public operations drop the picked tile
 * before they touch the list, while addPictureFile() leaves that and the limit on the number of
 * sheets to its callers. After a change of home tops, layOutColumn() has to run.
 */
#include "sourceimagelist.h"

#include "core/pictureopening.h"
#include "core/texts.h"
#include "platform/platformerror.h"
#include "tcsempek.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/windowdialogs.h"

#include <QFileInfo>
#include <QScopeGuard>

SourceImageList::SourceImageList(WindowDialogs &dialogs, SourcePictures &sources, PickedTile &picked,
                                 OpenPictureDialog &openDialog, QWidget &column)
    : m_dialogs(dialogs)
    , m_sources(sources)
    , m_picked(picked)
    , m_openDialog(openDialog)
    , m_column(column)
{
}

void SourceImageList::gombKepAdClick()
{
    // Comes before the dialog, so the selection is dropped even when the dialog is cancelled.
    m_picked.dropTileSelection();
    if (!m_openDialog.execute(m_dialogs.window(), m_dialogs.filterWords()))
        return;
    if (m_sources.imageCount() == maximumCount)
        return;
    addPictureFile(m_openDialog.fileName());
}

QStringList SourceImageList::replacePictures(const std::vector<PlacedPicture> &pictures, std::uint32_t transparentColor)
{
    m_picked.dropTileSelection();
    // Taken from the end, so no index shifts on the way. remove() hands the widget back, and
    // deleting it is up to the caller.
    while (m_sources.imageCount() > 0)
        delete m_sources.remove(m_sources.imageCount() - 1U);
    m_sources.transparentColor = transparentColor;
    QStringList leftOut;
    for (const PlacedPicture &picture : pictures) {
        if (m_sources.imageCount() == maximumCount)
            break;
        // Inside the loop, so a file that fails adds its message to the result and the next ones
        // still get their turn.
        try {
            Tcsempek *added = addPictureFile(picture.file);
            if (!added)
                continue;
            added->move(0, picture.top);
            // The new picture is the last one, so count - 1 is its index. After a cancelled
            // opening that index would be the sheet before, hence the continue above.
            m_sources.setTransparencyFlag(m_sources.imageCount() - 1U, picture.transparent ? 1 : 0);
            m_sources.setSheetGrid(m_sources.imageCount() - 1U, picture.grid);
        } catch (const std::exception &error) {
            leftOut.append(QString::fromUtf8(error.what()));
        }
    }
    return leftOut;
}

void SourceImageList::addPictureFiles(const QStringList &paths)
{
    m_picked.dropTileSelection();
    QStringList refused;
    for (const QString &path : paths) {
        // Asked anew for each path, since a cancelled file takes no place and leaves it to the
        // next.
        if (m_sources.imageCount() == maximumCount)
            refused.append(QFileInfo(path).fileName());
        else
            reportErrorsOf([this, &path] { addPictureFile(path); });
    }
    // Thrown after the loop, so the files that fitted are already in the column.
    if (!refused.isEmpty())
        throw PlatformError(
            m_dialogs.text(TextId::ColumnFull).arg(QString::number(maximumCount), refused.join(QStringLiteral(", "))));
}

Tcsempek *SourceImageList::addPictureFile(const QString &path)
{
    // Read and convert the file before anything changes, so a failure or a
    // cancel leaves the list as it was.
    std::optional<QImage> read = openPictureFile(path, m_dialogs.languageIndex(), m_dialogs, AlphaChannel::Kept);
    if (!read)
        return nullptr;
    // The pixels are held here until the new picture has them, and not after.
    m_sources.loadingPicture = std::make_unique<QImage>(std::move(*read));
    // Also runs when an exception leaves the function.
    const auto done = qScopeGuard([this] { m_sources.loadingPicture.reset(); });
    const QSize size = m_sources.loadingPicture->size();

    auto image = std::make_unique<Tcsempek>(&m_column);
    if (m_sources.imageCount() > 0) {
        const auto *last = static_cast<const Tcsempek *>(m_sources.sourceImages().back());
        // Leaves a gap of 2: below a sheet with home top 102 and height 50 the next one gets 154.
        image->setHomeTop(last->homeTop() + last->picture().height() + 2);
    }
    image->resize(size);
    // Screen readers tell the sheets apart by their files' names.
    image->setAccessibleName(QFileInfo(path).fileName());
    image->setPicture(std::move(*m_sources.loadingPicture));
    m_sources.add(image.get(), path);
    layOutColumn(m_sources);
    image->show();

    // The pointer gives the widget up here; it stays a child of m_column until it is taken off the
    // list and deleted.
    Tcsempek *added = image.release();
    Q_EMIT sourceImageAdded(added);
    return added;
}

void SourceImageList::removeSourceImage()
{
    m_picked.dropTileSelection();
    const std::size_t k = m_picked.selectedImage;
    const std::unique_ptr<ImageControl> removed(m_sources.remove(k));
    const int removedHeight = std::uint16_t(removed->picture().height());
    // The pictures below move up by the removed height only, so the gap above
    // them grows by 2 with each removal at that place.
    for (std::size_t i = k; i < m_sources.imageCount(); ++i) {
        // The sheet after the removed one now has index k. With home tops 0, 102 and 154 and
        // heights 100, 50 and 30, removing the middle sheet puts the third at 104.
        auto *below = static_cast<Tcsempek *>(m_sources.sourceImages()[i]);
        below->setHomeTop(below->homeTop() - removedHeight);
    }
    layOutColumn(m_sources);
}
