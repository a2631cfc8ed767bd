#include "sourceimagelist.h"

#include "core/editorstate.h"
#include "platform/bitmap.h"
#include "platform/dialogcomponents.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "tcsempek.h"

SourceImageList::SourceImageList(EditorState &state, OpenPictureDialog &kepMegnyito, QWidget &column)
    : state(state)
    , kepMegnyito(kepMegnyito)
    , column(column)
{
}

void SourceImageList::gombKepAdClick()
{
    state.dropTileSelection();
    if (!kepMegnyito.execute(state.Form1))
        return;
    if (state.imageCount == maximumCount)
        return;

    // Read and convert the file before anything changes, so a failure leaves the
    // list as it was. Alpha is dropped as Qt converts to 24 bits: a partly
    // transparent pixel keeps its colour channels as stored.
    state.loadingPicture = std::make_unique<QImage>(loadPictureFile(kepMegnyito.fileName()));
    QImage pixels = state.loadingPicture->convertToFormat(pictureFormat);
    state.loadingPicture.reset();
    if (pixels.isNull())
        throw PlatformError(QStringLiteral("Not enough memory for the picture \"%1\"").arg(kepMegnyito.fileName()));

    const std::size_t n = state.imageCount;
    state.transparencyFlags.push_back(0);
    state.sourceImages.push_back(nullptr);
    auto *image = new Tcsempek(&column);
    state.sourceImages[n] = image;
    if (n > 0) {
        const Tcsempek *last = state.sourceImages[n - 1];
        image->move(0, last->y() + last->height() + 2);
    } else {
        image->move(0, 0);
    }
    image->resize(pixels.size());
    image->setPicture(std::move(pixels));
    image->show();
    ++state.imageCount;

    Q_EMIT sourceImageAdded(image);
}

void SourceImageList::removeSourceImage()
{
    state.dropTileSelection();
    const std::size_t k = state.selectedImage;
    const int removedHeight = std::uint16_t(state.sourceImages[k]->height());
    delete state.sourceImages[k];
    // The flags move with their pictures.
    state.sourceImages.erase(state.sourceImages.begin() + std::ptrdiff_t(k));
    state.transparencyFlags.erase(state.transparencyFlags.begin() + std::ptrdiff_t(k));
    --state.imageCount;
    // The pictures below move up by the removed height only, so the gap above
    // them grows by 2 with each removal at that place.
    for (std::size_t i = k; i < state.imageCount; ++i) {
        Tcsempek *below = state.sourceImages[i];
        below->move(below->x(), below->y() - removedHeight);
    }
}
