#include "sourceimagemenu.h"

#include "core/texts.h"
#include "platform/bitmap.h"
#include "platform/colournames.h"
#include "sourceimagelist.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/imagecontrol.h"
#include "widgets/popupmenu.h"
#include "widgets/windowdialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

enum MenuTag { Transparency = 0, ImageInfo = 1, RemoveImage = 2 };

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
                         + m_dialogs.text(TextId::InfoTransparency)
                         + QString::number(m_sources.transparencyFlags()[k]));
        break;
    }
    case RemoveImage:
        m_imageList.removeSourceImage();
        break;
    default:
        break;
    }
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

    auto *image = new ImageControl(pickWindow);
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
