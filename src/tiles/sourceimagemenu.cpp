#include "sourceimagemenu.h"

#include "core/editorstate.h"
#include "core/texts.h"
#include "platform/bitmap.h"
#include "platform/colournames.h"
#include "platform/dialogs.h"
#include "platform/imagecontrol.h"
#include "platform/popupmenu.h"
#include "sourceimagelist.h"
#include "tcsempek.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

enum MenuTag { Transparency = 0, ImageInfo = 1, RemoveImage = 2 };

} // namespace

SourceImageMenu::SourceImageMenu(EditorState &state, Dialogs &dialogs, SourceImageList &imageList)
    : state(state)
    , dialogs(dialogs)
    , imageList(imageList)
{
}

void SourceImageMenu::open()
{
    const std::uint8_t language = state.languageIndex;
    popUpMenuAtPointer(*state.Form1,
                       {
                           {text(TextId::MenuTransparency, language), Transparency},
                           {text(TextId::MenuImageInfo, language), ImageInfo},
                           {text(TextId::MenuRemoveImage, language), RemoveImage},
                       },
                       [this](const QAction &item) { csempemenukatt(item); });
}

void SourceImageMenu::csempemenukatt(const QAction &item)
{
    const std::size_t k = state.selectedImage;
    // The picture may have gone between the click and the choice.
    if (k >= state.imageCount)
        return;
    switch (item.data().toInt()) {
    case Transparency:
        if (state.transparencyFlags[k] != 0) {
            state.transparencyFlags[k] = 0;
        } else {
            state.transparencyFlags[k] = 1;
            openColourPickWindow();
        }
        break;
    case ImageInfo: {
        const Tcsempek *image = state.sourceImages[k];
        const std::uint8_t language = state.languageIndex;
        dialogs.inform(state.Form1,
                       text(TextId::InfoWidth, language) + QString::number(image->width())
                           + text(TextId::InfoHeight, language) + QString::number(image->height())
                           + text(TextId::InfoTransparency, language) + QString::number(state.transparencyFlags[k]));
        break;
    }
    case RemoveImage:
        imageList.removeSourceImage();
        break;
    default:
        break;
    }
}

void SourceImageMenu::openColourPickWindow()
{
    auto *window = new QWidget(state.Form1, Qt::Window);
    // The window keeps its own copy of the picture; closing it frees that copy.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(text(TextId::ColourPickCaption, state.languageIndex));

    auto *image = new ImageControl(window);
    image->move(0, 0);
    image->setAutoSize(true);
    image->setPicture(state.sourceImages[state.selectedImage]->picture());
    // The press is answered once its event is over: the message it shows runs an
    // event loop of its own, in which the window could otherwise be freed.
    connect(
        image, &ImageControl::mousePressed, image,
        [this, image](Qt::MouseButton button, QPoint position) { kattszinhez(*image, button, position); },
        Qt::QueuedConnection);

    // Qt's own size for a new window (it would choose it when first shown), so it can be centred.
    window->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(screen.center() - window->rect().center());
    window->show();
}

void SourceImageMenu::kattszinhez(const ImageControl &control, Qt::MouseButton, QPoint position)
{
    if (!control.picture().rect().contains(position))
        return;
    state.transparentColor = pixelValue(control.picture(), position.x(), position.y());
    dialogs.inform(state.Form1,
                   text(TextId::TransparencyColourChosen, state.languageIndex) + QStringLiteral(": ")
                       + colourText(state.transparentColor));
}
