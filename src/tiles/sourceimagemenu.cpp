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
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

enum MenuTag { Transparency = 0, ImageInfo = 1, RemoveImage = 2, TileGrid = 3 };

// A margin or spacing as typed: a whole number from 0 to SheetGrid::largestGap.
std::optional<int> gridGap(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4
        || !std::ranges::all_of(trimmed, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = trimmed.toInt();
    return value <= SheetGrid::largestGap ? std::optional(value) : std::nullopt;
}

} // namespace

SourceImageMenu::SourceImageMenu(WindowDialogs &dialogs, SourcePictures &sources, PickedTile &picked,
                                 SourceImageList &imageList)
    : m_dialogs(dialogs)
    , m_sources(sources)
    , m_picked(picked)
    , m_imageList(imageList)
{
}

QList<MenuItem> SourceImageMenu::items() const
{
    return {
        {m_dialogs.text(TextId::MenuTransparency), Transparency},
        {m_dialogs.text(TextId::MenuImageInfo), ImageInfo},
        {m_dialogs.text(TextId::MenuRemoveImage), RemoveImage},
        {m_dialogs.text(TextId::MenuTileGrid), TileGrid},
    };
}

void SourceImageMenu::open()
{
    popUpMenuAtPointer(*m_dialogs.window(), items(), [this](const QAction &item) { csempemenukatt(item); });
}

void SourceImageMenu::openFromKeyboard()
{
    if (m_sources.imageCount() == 0)
        return;
    if (!m_picked.tileSelected())
        m_picked.selectedImage = 0;
    const ImageControl *sheet = m_sources.sourceImages()[m_picked.selectedImage];
    const QPoint corner = m_picked.tileSelected() ? QPoint(m_picked.selectionX, m_picked.selectionY) : QPoint(0, 0);
    popUpMenuAt(*m_dialogs.window(), sheet->mapToGlobal(corner), items(),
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
        m_dialogs.inform(m_dialogs.text(TextId::TileGridBadValue).arg(SheetGrid::largestGap));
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
    // modality, and the main window stays usable while it is open. Its title bar has a
    // close button, and Escape closes it too, as it closes a dialog.
    QWidget *mainWindow = m_dialogs.window();
    auto *pickWindow = new QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window keeps its own copy of the picture; closing it frees that copy.
    pickWindow->setAttribute(Qt::WA_DeleteOnClose);
    const QString instruction = m_dialogs.text(TextId::ColourPickCaption);
    pickWindow->setWindowTitle(instruction);
    pickWindow->setAccessibleName(instruction);

    // The title may be cut by the desktop, so the instruction stands above the picture as well.
    auto *layout = new QVBoxLayout(pickWindow);
    auto *label = new QLabel(instruction, pickWindow);
    label->setWordWrap(true);
    layout->addWidget(label);
    // A sheet larger than the screen scrolls in the window.
    auto *scroller = new QScrollArea(pickWindow);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A sheet with an alpha channel shows laid over the window's background;
    // a click takes the colour the sheet stores there.
    auto *image = new Tcsempek;
    image->setAutoSize(true);
    image->setPicture(m_sources.sourceImages()[m_picked.selectedImage]->picture());
    scroller->setWidget(image);
    layout->addWidget(scroller, 1);
    // The press is answered once its event is over: the message it shows runs an
    // event loop of its own, in which the window could otherwise be freed.
    connect(
        image, &ImageControl::mousePressed, image,
        [this, image](Qt::MouseButton button, QPoint position) {
            reportErrorsOf([&] { kattszinhez(*image, button, position); });
        },
        Qt::QueuedConnection);

    // As large as shows the whole sheet, but with its frame no larger than the
    // work area of the main window's screen, and centred there.
    const QRect workArea = (mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSize frame =
        mainWindow && mainWindow->isVisible() ? mainWindow->frameGeometry().size() - mainWindow->size() : QSize(0, 0);
    // The size the layout asks for with the whole sheet in view.
    scroller->setMinimumSize(image->size() + QSize(2, 2) * scroller->frameWidth());
    const QSize wanted = pickWindow->sizeHint();
    scroller->setMinimumSize(0, 0);
    const int width = wanted.width();
    const int height = wanted.height();
    // Where one side does not fit, the other makes room for the scroll bar beside it.
    const QSize room = workArea.size() - frame;
    const int scrollBar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    const bool tooWide = width > room.width();
    const bool tooHigh = height > room.height();
    const QSize size =
        QSize(tooHigh ? width + scrollBar : width, tooWide ? height + scrollBar : height).boundedTo(room);
    // Only a side that does not fit scrolls: a sheet that fits shows whole, without bars.
    scroller->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(tooHigh ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    pickWindow->resize(size);
    pickWindow->move(workArea.center() - QRect(QPoint(0, 0), size + frame).center());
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
