#include "sourceimagemenu.h"

#include "core/texts.h"
#include "platform/bitmap.h"
#include "platform/colournames.h"
#include "sourceimagelist.h"
#include "tcsempek.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/imagecontrol.h"
#include "widgets/popupmenu.h"
#include "widgets/windowdialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

enum MenuTag { Transparency = 0, ImageInfo = 1, RemoveImage = 2, TileGrid = 3 };

// The largest margin or spacing a sheet takes.
constexpr int largestGridGap = 1024;

// A margin or spacing as typed: a whole number from 0 to largestGridGap.
std::optional<int> gridGap(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4
        || !std::ranges::all_of(trimmed, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = trimmed.toInt();
    return value <= largestGridGap ? std::optional(value) : std::nullopt;
}

} // namespace

SourceImageMenu::SourceImageMenu(WindowDialogs &dialogs, SourcePictures &sources, const PickedTile &picked,
                                 SourceImageList &imageList)
    : m_dialogs(dialogs)
    , m_sources(sources)
    , m_picked(picked)
    , m_imageList(imageList)
{
}

void SourceImageMenu::open()
{
    popUpMenuAtPointer(*m_dialogs.window(),
                       {
                           {m_dialogs.text(TextId::MenuTransparency), Transparency},
                           {m_dialogs.text(TextId::MenuImageInfo), ImageInfo},
                           {m_dialogs.text(TextId::MenuRemoveImage), RemoveImage},
                           {m_dialogs.text(TextId::MenuTileGrid), TileGrid},
                       },
                       [this](const QAction &item) { csempemenukatt(item); });
}

void SourceImageMenu::csempemenukatt(const QAction &item)
{
    const std::size_t k = m_picked.selectedImage;
    // The picture may have gone between the click and the choice.
    if (k >= m_sources.imageCount())
        return;
    switch (item.data().toInt()) {
    case Transparency:
        if (m_sources.transparencyFlags()[k] != 0) {
            m_sources.setTransparencyFlag(k, 0);
        } else {
            m_sources.setTransparencyFlag(k, 1);
            openColourPickWindow();
        }
        break;
    case ImageInfo: {
        const ImageControl *image = m_sources.sourceImages()[k];
        m_dialogs.inform(m_dialogs.text(TextId::InfoWidth) + QString::number(image->width())
                         + m_dialogs.text(TextId::InfoHeight) + QString::number(image->height())
                         + m_dialogs.text(TextId::InfoTransparency) + QString::number(m_sources.transparencyFlags()[k])
                         + m_dialogs.text(TextId::InfoAlpha) + QString::number(hasAlpha(image->picture()) ? 1 : 0));
        break;
    }
    case RemoveImage:
        m_imageList.removeSourceImage();
        break;
    case TileGrid:
        askTileGrid(k);
        break;
    default:
        break;
    }
}

void SourceImageMenu::askTileGrid(std::size_t index)
{
    const ImageControl *sheet = m_sources.sourceImages()[index];
    const SheetGrid grid = m_sources.sheetGrids()[index];
    const std::optional<std::pair<QString, QString>> typed =
        m_dialogs.inputTwoTexts(TextId::TileGridTitle, TextId::TileGridMargin, TextId::TileGridSpacing,
                                {QString::number(grid.margin), QString::number(grid.spacing)});
    if (!typed)
        return;
    const std::optional<int> margin = gridGap(typed->first);
    const std::optional<int> spacing = gridGap(typed->second);
    if (!margin || !spacing) {
        m_dialogs.inform(m_dialogs.text(TextId::TileGridBadValue).arg(largestGridGap));
        return;
    }
    // The sheet may have gone while the dialog was open.
    if (index < m_sources.imageCount() && m_sources.sourceImages()[index] == sheet)
        m_sources.setSheetGrid(index, {*margin, *spacing});
}

void SourceImageMenu::openColourPickWindow()
{
    // A dialog-type window is transient for the main window, so the desktop keeps it above
    // that window (a plain top-level window would fall behind it); it is shown without
    // modality, and the main window stays usable while it is open.
    auto *pickWindow = new QWidget(m_dialogs.window(), Qt::Dialog);
    // The window keeps its own copy of the picture; closing it frees that copy.
    pickWindow->setAttribute(Qt::WA_DeleteOnClose);
    pickWindow->setWindowTitle(m_dialogs.text(TextId::ColourPickCaption));

    // A sheet with an alpha channel shows laid over the window's background;
    // a click takes the colour the sheet stores there.
    auto *image = new Tcsempek(pickWindow);
    image->move(0, 0);
    image->setAutoSize(true);
    image->setPicture(m_sources.sourceImages()[m_picked.selectedImage]->picture());
    // The press is answered once its event is over: the message it shows runs an
    // event loop of its own, in which the window could otherwise be freed.
    connect(
        image, &ImageControl::mousePressed, image,
        [this, image](Qt::MouseButton button, QPoint position) {
            reportErrorsOf([&] { kattszinhez(*image, button, position); });
        },
        Qt::QueuedConnection);

    // Qt's own size for a new window (it would choose it when first shown), so it can be centred.
    pickWindow->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pickWindow->move(screen.center() - pickWindow->rect().center());
    pickWindow->show();
}

void SourceImageMenu::kattszinhez(const ImageControl &control, Qt::MouseButton, QPoint position)
{
    if (!control.picture().rect().contains(position))
        return;
    m_sources.transparentColor = pixelValue(control.picture(), position.x(), position.y());
    m_dialogs.inform(m_dialogs.text(TextId::TransparencyColourChosen) + QStringLiteral(": ")
                     + colourText(m_sources.transparentColor));
}
