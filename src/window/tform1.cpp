#include "tform1.h"

#include "ui_tform1.h"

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
    , ui(std::make_unique<Ui::TForm1>())
    , dialogs(dialogs)
    , kepMegnyito(dialogs)
    , kepMento(dialogs, QStringLiteral(".bmp (.bmp)"))
    , tmapMento(dialogs, QStringLiteral(".txt (.txt)"))
    , htszin(dialogs, Qt::black, presetCustomColours())
{
    // The window is known to the state before its creation handler runs.
    state.window.Form1 = this;
    ui->setupUi(this);
    // The arrows only nudge; the text fields keep them for their cursor.
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui->gombKepAd, ui->nyelvGomb, ui->mentesGomb, ui->racsmutatoGomb,
                                          ui->htszinGomb, ui->forrascsempelista, ui->tvScrBox})
        control->installEventFilter(&arrowKeyBlocker);

    sourceImageList = std::make_unique<SourceImageList>(state.window, state.sources, state.picked, kepMegnyito,
                                                        *ui->forrascsempelistaContents);
    sourceImageMenu =
        std::make_unique<SourceImageMenu>(state.window, state.sources, state.picked, dialogs, *sourceImageList);
    tileSelection = std::make_unique<TileSelection>(state.window, state.sizes, state.sources, state.picked, keyState,
                                                    *ui->forrascsempelista, *sourceImageList, *sourceImageMenu);
    canvasControllers = std::make_unique<CanvasControllers>(state, terrainMap, *ui->terepVaszon, *ui->tvScrBoxContents,
                                                            keyState, htszin, dialogs);

    connect(ui->gombKepAd, &QPushButton::clicked, sourceImageList.get(), &SourceImageList::gombKepAdClick);
    connect(ui->nyelvGomb, &QPushButton::clicked, this, &TForm1::nyelvGombClick);
    connect(ui->htszinGomb, &QPushButton::clicked, &canvasControllers->painting(), &CanvasPainting::htszinGombClick);
    connect(ui->racsmutatoGomb, &MouseUpButton::mouseReleased, &canvasControllers->grid(),
            &GridController::racsmutatoGombMouseUp);

    sizeFields = std::make_unique<SizeFields>(state.window, state.sizes, state.picked, dialogs, terrainMap,
                                              SizeFields::Fields{ui->kepszelErtek, ui->kepmagErtek, ui->csszelErtek,
                                                                 ui->csmagErtek, ui->racsszErtek, ui->racsmErtek});
    connect(ui->kepszelErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::kepszelErtekKeyDown);
    connect(ui->kepmagErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::kepmagErtekKeyDown);
    connect(ui->csszelErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::csszelErtekKeyDown);
    connect(ui->csmagErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::csmagErtekKeyDown);
    connect(ui->racsszErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::racsszErtekKeyDown);
    connect(ui->racsmErtek, &DigitsOnlyEdit::keyDown, sizeFields.get(), &SizeFields::racsmErtekKeyDown);

    mapSaver = std::make_unique<MapSaver>(state.window, dialogs, terrainMap, kepMento, tmapMento);
    connect(ui->mentesGomb, &QPushButton::clicked, mapSaver.get(), &MapSaver::mentesGombClick);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    state.window.languageIndex = 0;
    state.picked.selectedImage = 0;
    state.sizes.tileWidth = 64;
    state.sizes.tileHeight = 64;
    terrainMap.setGridSize(QSize(64, 64));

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
    for (QLabel *label : {ui->csszelFelirat, ui->csmagFelirat, ui->kepszelFelirat, ui->kepmagFelirat, ui->racsmFelirat,
                          ui->racsszFelirat})
        label->adjustSize();
    for (QLineEdit *edit :
         {ui->csszelErtek, ui->csmagErtek, ui->kepszelErtek, ui->kepmagErtek, ui->racsmErtek, ui->racsszErtek})
        edit->resize(edit->width(), edit->sizeHint().height());

    LayoutInput in;
    in.windowWidth = windowWidth;
    in.windowHeight = windowHeight;
    in.gombKepAd = ui->gombKepAd->geometry();
    in.csszelFelirat = ui->csszelFelirat->size();
    in.csszelErtek = ui->csszelErtek->size();
    in.csmagFelirat = ui->csmagFelirat->size();
    in.csmagErtek = ui->csmagErtek->size();
    in.nyelvGomb = ui->nyelvGomb->size();
    in.mentesGomb = ui->mentesGomb->size();
    in.racsmutatoGomb = ui->racsmutatoGomb->size();
    in.kepszelFelirat = ui->kepszelFelirat->size();
    in.kepszelErtek = ui->kepszelErtek->size();
    in.kepmagFelirat = ui->kepmagFelirat->size();
    in.kepmagErtek = ui->kepmagErtek->size();
    in.htszinGomb = ui->htszinGomb->size();
    in.racsmFelirat = ui->racsmFelirat->size();
    in.racsmErtek = ui->racsmErtek->size();
    in.racsszFelirat = ui->racsszFelirat->size();
    in.racsszErtek = ui->racsszErtek->size();
    const WindowLayout layout = computeWindowLayout(in);

    ui->csszelFelirat->setGeometry(layout.csszelFelirat);
    ui->csszelErtek->setGeometry(layout.csszelErtek);
    ui->csmagFelirat->setGeometry(layout.csmagFelirat);
    ui->csmagErtek->setGeometry(layout.csmagErtek);
    ui->nyelvGomb->setGeometry(layout.nyelvGomb);
    ui->mentesGomb->setGeometry(layout.mentesGomb);
    ui->tvScrBox->setGeometry(layout.tvScrBox);
    // The canvas control takes the map's size, so the layout's canvas size goes to the map.
    ui->terepVaszon->move(layout.terepVaszon.topLeft());
    terrainMap.resizeCanvas(layout.terepVaszon.size());
    ui->racsmutatoGomb->setGeometry(layout.racsmutatoGomb);
    ui->kepszelFelirat->setGeometry(layout.kepszelFelirat);
    ui->kepszelErtek->setGeometry(layout.kepszelErtek);
    ui->kepmagFelirat->setGeometry(layout.kepmagFelirat);
    ui->kepmagErtek->setGeometry(layout.kepmagErtek);
    ui->htszinGomb->setGeometry(layout.htszinGomb);
    ui->racsmFelirat->setGeometry(layout.racsmFelirat);
    ui->racsmErtek->setGeometry(layout.racsmErtek);
    ui->racsszFelirat->setGeometry(layout.racsszFelirat);
    ui->racsszErtek->setGeometry(layout.racsszErtek);
    ui->forrascsempelista->setGeometry(layout.forrascsempelista);
}

void TForm1::nyelvGombClick()
{
    state.window.languageIndex = state.window.languageIndex == 0 ? 1 : 0;
    for (const WindowCaption &caption : windowCaptions) {
        const QString text = QString::fromUtf8(state.window.languageIndex == 0 ? caption.hungarian : caption.english);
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
