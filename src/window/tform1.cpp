#include "tform1.h"

#include "canvas/canvascontrollers.h"
#include "layout.h"
#include "settings/mapsaver.h"
#include "settings/sizefields.h"
#include "tiles/sourceimagelist.h"
#include "tiles/sourceimagemenu.h"
#include "tiles/tileselection.h"
#include "windowcaptions.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

QList<QColor> presetCustomColours()
{
    static const char *const bgrValues[] = {
        "000000", "000080", "008000", "008080", "800000", "800080", "808000", "808080", "C0C0C0", "0000FF",
        "00FF00", "00FFFF", "FF0000", "FF00FF", "FFFF00", "FFFFFF", "C0DCC0", "F0CAA6", "F0FBFF", "A4A0A0",
    };
    QList<QColor> colours;
    for (const char *value : bgrValues)
        colours.append(colourFromBgrHex(QString::fromLatin1(value)));
    return colours;
}

} // namespace

TForm1::TForm1(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , dialogs(dialogs)
    , kepMegnyito(dialogs)
    , kepMento(dialogs, QStringLiteral(".bmp (.bmp)"))
    , tmapMento(dialogs, QStringLiteral(".txt (.txt)"))
    , htszin(dialogs, Qt::black, presetCustomColours())
{
    // The window is known to the state before its creation handler runs.
    state.Form1 = this;
    setupUi(this);
    // The arrows only nudge; the text fields keep them for their cursor.
    for (QWidget *control : std::initializer_list<QWidget *>{gombKepAd, nyelvGomb, mentesGomb, racsmutatoGomb,
                                                             htszinGomb, forrascsempelista, tvScrBox})
        control->installEventFilter(&arrowKeyBlocker);

    sourceImageList = std::make_unique<SourceImageList>(state, kepMegnyito, *forrascsempelistaContents);
    sourceImageMenu = std::make_unique<SourceImageMenu>(state, dialogs, *sourceImageList);
    tileSelection =
        std::make_unique<TileSelection>(state, keyState, *forrascsempelista, *sourceImageList, *sourceImageMenu);
    canvasControllers = std::make_unique<CanvasControllers>(state, terrainMap, *terepVaszon, *tvScrBoxContents,
                                                            keyState, htszin, dialogs);

    connect(gombKepAd, &QPushButton::clicked, sourceImageList.get(), &SourceImageList::gombKepAdClick);
    connect(nyelvGomb, &QPushButton::clicked, this, &TForm1::nyelvGombClick);
    connect(htszinGomb, &QPushButton::clicked, &canvasControllers->painting(), &CanvasPainting::htszinGombClick);
    connect(racsmutatoGomb, &MouseUpButton::mouseReleased, &canvasControllers->grid(),
            &GridController::racsmutatoGombMouseUp);

    sizeFields = std::make_unique<SizeFields>(
        state, dialogs, terrainMap,
        SizeFields::Fields{kepszelErtek, kepmagErtek, csszelErtek, csmagErtek, racsszErtek, racsmErtek});
    connect(kepszelErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::kepszelErtekKeyDown);
    connect(kepmagErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::kepmagErtekKeyDown);
    connect(csszelErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::csszelErtekKeyDown);
    connect(csmagErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::csmagErtekKeyDown);
    connect(racsszErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::racsszErtekKeyDown);
    connect(racsmErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::racsmErtekKeyDown);

    mapSaver = std::make_unique<MapSaver>(state, dialogs, terrainMap, kepMento, tmapMento);
    connect(mentesGomb, &QPushButton::clicked, mapSaver.get(), &MapSaver::mentesGombClick);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    state.languageIndex = 0;
    state.imageCount = 0;
    state.selectedImage = 0;
    state.tileWidth = 64;
    state.tileHeight = 64;
    terrainMap.setGridSize(QSize(64, 64));
    state.tileSelected = false;
    state.gridVisible = false;

    const int windowWidth = QGuiApplication::primaryScreen()->geometry().width();
    const int windowHeight = screen()->availableGeometry().height();
    setFixedSize(windowWidth, windowHeight);
    setWindowState(Qt::WindowMaximized);
    layOutControls(windowWidth, windowHeight);

    state.nudgeTimer = std::make_unique<QTimer>();
    state.nudgeTimer->setInterval(25);
    connect(state.nudgeTimer.get(), &QTimer::timeout, tileSelection.get(), &TileSelection::fcsgombnyomas);
    state.nudgeTimer->start();
}

void TForm1::layOutControls(int windowWidth, int windowHeight)
{
    // Labels take the width of their caption and edit fields the height of
    // their font, as Qt measures them; the rules below work from those sizes.
    for (QLabel *label : {csszelFelirat, csmagFelirat, kepszelFelirat, kepmagFelirat, racsmFelirat, racsszFelirat})
        label->adjustSize();
    for (QLineEdit *edit : {csszelErtek, csmagErtek, kepszelErtek, kepmagErtek, racsmErtek, racsszErtek})
        edit->resize(edit->width(), edit->sizeHint().height());

    LayoutInput in;
    in.windowWidth = windowWidth;
    in.windowHeight = windowHeight;
    in.gombKepAd = gombKepAd->geometry();
    in.csszelFelirat = csszelFelirat->size();
    in.csszelErtek = csszelErtek->size();
    in.csmagFelirat = csmagFelirat->size();
    in.csmagErtek = csmagErtek->size();
    in.nyelvGomb = nyelvGomb->size();
    in.mentesGomb = mentesGomb->size();
    in.racsmutatoGomb = racsmutatoGomb->size();
    in.kepszelFelirat = kepszelFelirat->size();
    in.kepszelErtek = kepszelErtek->size();
    in.kepmagFelirat = kepmagFelirat->size();
    in.kepmagErtek = kepmagErtek->size();
    in.htszinGomb = htszinGomb->size();
    in.racsmFelirat = racsmFelirat->size();
    in.racsmErtek = racsmErtek->size();
    in.racsszFelirat = racsszFelirat->size();
    in.racsszErtek = racsszErtek->size();
    const WindowLayout layout = computeWindowLayout(in);

    csszelFelirat->setGeometry(layout.csszelFelirat);
    csszelErtek->setGeometry(layout.csszelErtek);
    csmagFelirat->setGeometry(layout.csmagFelirat);
    csmagErtek->setGeometry(layout.csmagErtek);
    nyelvGomb->setGeometry(layout.nyelvGomb);
    mentesGomb->setGeometry(layout.mentesGomb);
    tvScrBox->setGeometry(layout.tvScrBox);
    // The canvas control takes the map's size, so the layout's canvas size goes to the map.
    terepVaszon->move(layout.terepVaszon.topLeft());
    terrainMap.resizeCanvas(layout.terepVaszon.size());
    racsmutatoGomb->setGeometry(layout.racsmutatoGomb);
    kepszelFelirat->setGeometry(layout.kepszelFelirat);
    kepszelErtek->setGeometry(layout.kepszelErtek);
    kepmagFelirat->setGeometry(layout.kepmagFelirat);
    kepmagErtek->setGeometry(layout.kepmagErtek);
    htszinGomb->setGeometry(layout.htszinGomb);
    racsmFelirat->setGeometry(layout.racsmFelirat);
    racsmErtek->setGeometry(layout.racsmErtek);
    racsszFelirat->setGeometry(layout.racsszFelirat);
    racsszErtek->setGeometry(layout.racsszErtek);
    forrascsempelista->setGeometry(layout.forrascsempelista);
}

void TForm1::nyelvGombClick()
{
    state.languageIndex = state.languageIndex == 0 ? 1 : 0;
    for (const WindowCaption &caption : windowCaptions) {
        const QString text = QString::fromUtf8(state.languageIndex == 0 ? caption.hungarian : caption.english);
        auto *control = findChild<QWidget *>(QLatin1StringView(caption.control));
        if (auto *label = qobject_cast<QLabel *>(control)) {
            // A label fits its new caption but its neighbours stay in place.
            label->setText(text);
            label->adjustSize();
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            button->setText(text);
        }
    }
}
