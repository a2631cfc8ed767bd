#include "tform1.h"

#include "ui_tform1.h"

#include "canvas/canvascontrollers.h"
#include "canvas/canvasview.h"
#include "canvas/canvaszoomer.h"
#include "canvas/gridcontroller.h"
#include "canvas/stamppoint.h"
#include "canvas/viewtomap.h"
#include "core/busywork.h"
#include "core/rowworkers.h"
#include "core/texts.h"
#include "layout.h"
#include "platform/bitmap.h"
#include "platform/progress.h"
#include "settings/mapopener.h"
#include "settings/mapsaver.h"
#include "settings/sizefields.h"
#include "settings/workrecord.h"
#include "tiles/columnzoomer.h"
#include "tiles/sourceimagelist.h"
#include "tiles/sourceimagemenu.h"
#include "tiles/tcsempek.h"
#include "tiles/tileselection.h"
#include "widgets/accessibleframe.h"
#include "widgets/filedroptarget.h"
#include "widgets/handleredge.h"
#include "widgets/menukey.h"
#include "widgets/progressdialog.h"
#include "windowcaptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

bool isArrowKey(Qt::Key key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// The width of a size field that shows its longest value, 65535, whole.
int widthForLongestValue(const QLineEdit &field)
{
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    const QMargins margins = field.textMargins();
    // Qt's line edit keeps two pixels of its own beside the text, and one for the cursor.
    return field.fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 2 * frame + 2 * 2 + 1 + margins.left()
        + margins.right();
}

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
    , m_ui(std::make_unique<Ui::TForm1>())
    , m_dialogs(dialogs)
    , kepMegnyito(dialogs)
    , kepMento(dialogs, QStringLiteral(".bmp (*.bmp)"), QStringLiteral("bmp"))
    , tmapMento(dialogs, QStringLiteral(".txt (*.txt)"), QStringLiteral("txt"))
    , htszin(dialogs, Qt::black, presetCustomColours())
{
    // The window is known to the state before its creation handler runs.
    m_state.window.Form1 = this;
    announceAsFrame(*this);
    m_ui->setupUi(this);
    // The form's sizes are the least the buttons take, and its widths the least
    // the fields take (their height is their font's); a larger font makes them larger.
    for (QWidget *button : std::initializer_list<QWidget *>{m_ui->gombKepAd, m_ui->nyelvGomb, m_ui->mentesGomb,
                                                            m_ui->racsmutatoGomb, m_ui->htszinGomb})
        button->setMinimumSize(button->size());
    for (QWidget *field : std::initializer_list<QWidget *>{m_ui->csszelErtek, m_ui->csmagErtek, m_ui->kepszelErtek,
                                                           m_ui->kepmagErtek, m_ui->racsmErtek, m_ui->racsszErtek})
        field->setMinimumWidth(field->width());
    // A click on a sheet, on the canvas or anywhere else that takes no focus of
    // its own takes it from the size fields, so that the window's keys act on
    // the map again. The window itself scrolls nothing with the arrows.
    setFocusPolicy(Qt::ClickFocus);
    // The arrows only nudge; the text fields keep them for their cursor.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_ui->gombKepAd, m_ui->nyelvGomb, m_ui->mentesGomb, m_ui->racsmutatoGomb,
                                          m_ui->htszinGomb, m_ui->forrascsempelista, m_ui->tvScrBox})
        control->installEventFilter(&m_arrowKeyBlocker);

    m_sourceImageList = std::make_unique<SourceImageList>(m_windowDialogs, m_state.sources, m_state.picked, kepMegnyito,
                                                          *m_ui->forrascsempelistaContents);
    m_sourceImageMenu =
        std::make_unique<SourceImageMenu>(m_windowDialogs, m_state.sources, m_state.picked, *m_sourceImageList);
    m_tileSelection = std::make_unique<TileSelection>(m_state.sizes, m_state.sources, m_state.picked, m_keyState,
                                                      *m_ui->forrascsempelista, *m_sourceImageList, *m_sourceImageMenu);
    m_columnZoomer = std::make_unique<ColumnZoomer>(m_state.sources, m_state.picked, *m_ui->forrascsempelista);
    // The canvas's keys act wherever the focus is in the window.
    m_canvasControllers = std::make_unique<CanvasControllers>(m_state, m_history, *m_ui->terepVaszon, *m_ui->tvScrBox,
                                                              *this, m_keyState, htszin, m_windowDialogs);
    m_ui->terepVaszon->setLongWorkProgress(
        [this] { return m_windowDialogs.progress(TextId::ZoomProgressTitle, TextId::ReducingCanvas); });

    connectHandler(m_ui->gombKepAd, &QPushButton::clicked, m_sourceImageList.get(), &SourceImageList::gombKepAdClick);
    // A new sheet lies below the others, perhaps below the column's view: the
    // column scrolls as little as shows all of it, or its top when it is higher
    // than the view.
    // The column's contents take their new size from the events of the sheet's
    // showing, so the scrolling waits for those.
    connect(m_sourceImageList.get(), &SourceImageList::sourceImageAdded, this, [this](Tcsempek *added) {
        QScrollArea *column = m_ui->forrascsempelista;
        QMetaObject::invokeMethod(
            column,
            [column, image = QPointer<Tcsempek>(added)] {
                if (!image)
                    return;
                // A point at the view's lower edge counts as shown, so the one just below the sheet's
                // part that fits goes there.
                const int shown = image->height() <= column->viewport()->height() ? image->height() : 1;
                column->ensureVisible(0, image->y() + shown, 0, 0);
                column->ensureVisible(0, image->y(), 0, 0);
            },
            Qt::QueuedConnection);
    });
    connectHandler(m_ui->nyelvGomb, &QPushButton::clicked, this, &TForm1::nyelvGombClick);
    connectHandler(m_ui->htszinGomb, &QPushButton::clicked, &m_canvasControllers->painting(),
                   &CanvasPainting::htszinGombClick);
    connectHandler(m_ui->racsmutatoGomb, &MouseUpButton::mouseReleased, &m_canvasControllers->grid(),
                   &GridController::racsmutatoGombMouseUp);
    // The key for the grid does what the grid button does.
    auto *gridKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connectHandler(gridKey, &QShortcut::activated, &m_canvasControllers->grid(),
                   &GridController::racsmutatoGombMouseUp);

    m_sizeFields =
        std::make_unique<SizeFields>(m_windowDialogs, m_state.sizes, m_state.picked, m_history,
                                     SizeFields::Fields{m_ui->kepszelErtek, m_ui->kepmagErtek, m_ui->csszelErtek,
                                                        m_ui->csmagErtek, m_ui->racsszErtek, m_ui->racsmErtek});

    m_mapSaver = std::make_unique<MapSaver>(m_windowDialogs, m_history, kepMento, tmapMento);
    connectHandler(m_ui->mentesGomb, &QPushButton::clicked, m_mapSaver.get(), &MapSaver::mentesGombClick);
    m_mapOpener = std::make_unique<MapOpener>(m_windowDialogs, m_state.picked, m_history, *m_mapSaver);
    m_mapSaver->setWorkAround([this] { return workAroundMap(); });
    connectHandler(m_mapOpener.get(), &MapOpener::workOpened, this, &TForm1::restoreWork);
    // A picture opened from a file the editor does not write back, such as a PNG, is still named.
    connect(m_mapSaver.get(), &MapSaver::pictureFileChanged, this, &TForm1::showTitle);
    connect(m_mapOpener.get(), &MapOpener::pictureOpened, this, &TForm1::showTitle);
    connect(&m_history, &MapHistory::stateChanged, this, [this] { showTitle(); });
    showTitle();
    auto *quickSave = new QShortcut(QKeySequence::Save, this);
    connectHandler(quickSave, &QShortcut::activated, m_mapSaver.get(), &MapSaver::quickSave);
    auto *open = new QShortcut(QKeySequence::Open, this);
    connectHandler(open, &QShortcut::activated, m_mapOpener.get(), &MapOpener::openMap);
    // Files dropped anywhere in a scroll box's view: onto the pictures or the canvas, or beside them.
    auto *columnDrops = new FileDropTarget(*m_ui->forrascsempelista->viewport());
    connectHandler(columnDrops, &FileDropTarget::filesDropped, m_sourceImageList.get(),
                   &SourceImageList::addPictureFiles);
    auto *canvasDrops = new FileDropTarget(*m_ui->tvScrBox->viewport());
    connectHandler(canvasDrops, &FileDropTarget::filesDropped, m_mapOpener.get(), &MapOpener::openDroppedFiles);

    // A text field with the focus takes these keys for its own undo first.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connectHandler(undo, &QShortcut::activated, this, &TForm1::undoMapChange);
    auto *redo = new QShortcut(this);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redo->setKeys(redoKeys);
    connectHandler(redo, &QShortcut::activated, this, &TForm1::redoMapChange);

    // Without a mouse: the Menu key or Shift+F10 opens the column's picture menu
    // and, over the canvas, the cell menu.
    connectHandler(new MenuKey(*m_ui->forrascsempelista), &MenuKey::pressed, m_sourceImageMenu.get(),
                   &SourceImageMenu::openFromKeyboard);
    connectHandler(new MenuKey(*m_ui->tvScrBox), &MenuKey::pressed, &m_canvasControllers->grid(),
                   &GridController::openCellMenuFromKeyboard);
    connect(&m_terrainMap, &TerrainMap::changed, this, &TForm1::describeCanvas);
    connect(m_ui->terepVaszon, &CanvasView::zoomChanged, this, &TForm1::describeCanvas);
    bindTileKeys();

    FormCreate();
    nameControls();
}

TForm1::~TForm1()
{
    if (m_closeAfterWork.isActive())
        ProgressDialog::setAbandoning(false);
}

void TForm1::bindTileKeys()
{
    // Plain letters: a focused text field takes them as typing first.
    const auto bind = [this](const QKeySequence &key, const std::function<void()> &action) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [action] {
            if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                reportErrorsOf(action);
        });
    };
    bind(QKeySequence(Qt::Key_I), [this] { takeTileFromCanvas(false); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_I), [this] { takeTileFromCanvas(true); });
    bind(QKeySequence(Qt::Key_X), [this] { m_tileSelection->mirrorLeftRight(); });
    bind(QKeySequence(Qt::Key_Y), [this] { m_tileSelection->mirrorTopBottom(); });
    bind(QKeySequence(Qt::Key_Z), [this] { m_tileSelection->turnClockwise(); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_Z), [this] { m_tileSelection->turnCounterClockwise(); });
}

void TForm1::takeTileFromCanvas(bool freePlacement)
{
    // Where the platform tells the pointer only over the program's own windows
    // (Wayland), QCursor gives the place of the last pointer event.
    const QPoint pointer = QCursor::pos();
    const QWidget *box = m_ui->tvScrBox->viewport();
    if (!box->rect().contains(box->mapFromGlobal(pointer)))
        return;
    const CanvasView &view = *m_ui->terepVaszon;
    const QPoint mapPoint = viewToMap(view.mapFromGlobal(pointer), view.zoom());
    if (!m_terrainMap.picture().rect().contains(mapPoint))
        return;
    const std::optional<QPoint> corner =
        snapStampPoint(mapPoint, QSize(m_state.sizes.tileWidth, m_state.sizes.tileHeight), freePlacement);
    if (corner)
        m_tileSelection->takeFrom(m_terrainMap.picture(), *corner);
}

void TForm1::FormCreate()
{
    m_state.window.languageIndex = 0;
    speakQtTexts();
    m_state.picked.selectedImage = 0;
    m_state.sizes.tileWidth = 64;
    m_state.sizes.tileHeight = 64;
    m_terrainMap.setGridSize(QSize(64, 64));

    // The frame, title bar included, fits the screen's work area: the window asks to be
    // maximised and works from the client area it is given, with no fixed size that a
    // desktop could refuse. Until the desktop answers, the client area is the work area.
    const QRect workArea = screen()->availableGeometry();
    move(workArea.topLeft());
    resize(workArea.size());
    setWindowState(Qt::WindowMaximized);
    placeControls(fitWindowLayout(layoutInput(workArea.size())));
    // The canvas control takes the map's size, so the layout's canvas size goes to the map.
    m_ui->terepVaszon->move(m_layout.terepVaszon.topLeft());
    m_terrainMap.resizeCanvas(m_layout.terepVaszon.size());

    m_state.nudgeTimer = std::make_unique<QTimer>();
    m_state.nudgeTimer->setInterval(25);
    connectHandler(m_state.nudgeTimer.get(), &QTimer::timeout, m_tileSelection.get(), &TileSelection::fcsgombnyomas);

    m_closeAfterWork.setInterval(20);
    connect(&m_closeAfterWork, &QTimer::timeout, this, &TForm1::closeAfterWork);
    // The timer ticks only while an arrow is held, so that the idle editor sleeps.
    connect(&m_keyState, &KeyState::pressed, this, &TForm1::startNudging);
    connect(&m_keyState, &KeyState::released, this, &TForm1::stopNudgingWhenReleased);
}

void TForm1::startNudging(Qt::Key key)
{
    if (isArrowKey(key) && !m_state.nudgeTimer->isActive())
        m_state.nudgeTimer->start();
}

void TForm1::stopNudgingWhenReleased()
{
    const bool held =
        std::ranges::any_of(std::initializer_list<Qt::Key>{Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down},
                            [this](Qt::Key arrow) { return m_keyState.isDown(arrow); });
    if (!held)
        m_state.nudgeTimer->stop();
}

LayoutInput TForm1::layoutInput(QSize clientSize)
{
    // Every control is as large as its caption needs in the current font, and
    // no smaller than the form made it: labels take the width of their
    // caption, buttons their caption's size, edit fields the height of their
    // font and the width of the longest value; the rules work from those sizes.
    const std::initializer_list<QAbstractButton *> buttons = {m_ui->gombKepAd, m_ui->nyelvGomb, m_ui->mentesGomb,
                                                              m_ui->racsmutatoGomb, m_ui->htszinGomb};
    const std::initializer_list<QLineEdit *> fields = {m_ui->csszelErtek, m_ui->csmagErtek, m_ui->kepszelErtek,
                                                       m_ui->kepmagErtek, m_ui->racsmErtek, m_ui->racsszErtek};
    for (QLabel *label : {m_ui->csszelFelirat, m_ui->csmagFelirat, m_ui->kepszelFelirat, m_ui->kepmagFelirat,
                          m_ui->racsmFelirat, m_ui->racsszFelirat})
        label->adjustSize();
    for (QAbstractButton *button : buttons)
        button->resize(button->minimumSize().expandedTo(button->sizeHint()));
    for (QLineEdit *field : fields)
        field->resize(std::max(field->minimumWidth(), widthForLongestValue(*field)), field->sizeHint().height());
    // The add button's height is the rows' pitch, so it is as high as the highest control of the row.
    int rowHeight = m_ui->gombKepAd->height();
    for (const QAbstractButton *button : buttons)
        rowHeight = std::max(rowHeight, button->height());
    for (const QLineEdit *field : fields)
        rowHeight = std::max(rowHeight, field->height());
    m_ui->gombKepAd->resize(m_ui->gombKepAd->width(), rowHeight);

    LayoutInput in;
    in.windowWidth = clientSize.width();
    in.windowHeight = clientSize.height();
    in.gombKepAd = m_ui->gombKepAd->geometry();
    in.csszelFelirat = m_ui->csszelFelirat->size();
    in.csszelErtek = m_ui->csszelErtek->size();
    in.csmagFelirat = m_ui->csmagFelirat->size();
    in.csmagErtek = m_ui->csmagErtek->size();
    in.nyelvGomb = m_ui->nyelvGomb->size();
    in.mentesGomb = m_ui->mentesGomb->size();
    in.racsmutatoGomb = m_ui->racsmutatoGomb->size();
    in.kepszelFelirat = m_ui->kepszelFelirat->size();
    in.kepszelErtek = m_ui->kepszelErtek->size();
    in.kepmagFelirat = m_ui->kepmagFelirat->size();
    in.kepmagErtek = m_ui->kepmagErtek->size();
    in.htszinGomb = m_ui->htszinGomb->size();
    in.racsmFelirat = m_ui->racsmFelirat->size();
    in.racsmErtek = m_ui->racsmErtek->size();
    in.racsszFelirat = m_ui->racsszFelirat->size();
    in.racsszErtek = m_ui->racsszErtek->size();
    return in;
}

void TForm1::placeControls(const WindowLayout &layout)
{
    m_layout = layout;
    m_ui->csszelFelirat->setGeometry(layout.csszelFelirat);
    m_ui->csszelErtek->setGeometry(layout.csszelErtek);
    m_ui->csmagFelirat->setGeometry(layout.csmagFelirat);
    m_ui->csmagErtek->setGeometry(layout.csmagErtek);
    m_ui->nyelvGomb->setGeometry(layout.nyelvGomb);
    m_ui->mentesGomb->setGeometry(layout.mentesGomb);
    m_ui->tvScrBox->setGeometry(layout.tvScrBox);
    m_ui->racsmutatoGomb->setGeometry(layout.racsmutatoGomb);
    m_ui->kepszelFelirat->setGeometry(layout.kepszelFelirat);
    m_ui->kepszelErtek->setGeometry(layout.kepszelErtek);
    m_ui->kepmagFelirat->setGeometry(layout.kepmagFelirat);
    m_ui->kepmagErtek->setGeometry(layout.kepmagErtek);
    m_ui->htszinGomb->setGeometry(layout.htszinGomb);
    m_ui->racsmFelirat->setGeometry(layout.racsmFelirat);
    m_ui->racsmErtek->setGeometry(layout.racsmErtek);
    m_ui->racsszFelirat->setGeometry(layout.racsszFelirat);
    m_ui->racsszErtek->setGeometry(layout.racsszErtek);
    m_ui->forrascsempelista->setGeometry(layout.forrascsempelista);
    orderTabs();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new system font reaches the controls after the window, so the layout
    // waits until every control has it; the rows are then worked out anew.
    if (event->type() == QEvent::FontChange && !m_relayoutQueued) {
        m_relayoutQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_relayoutQueued = false;
                placeControls(fitWindowLayout(layoutInput(size())));
            },
            Qt::QueuedConnection);
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The desktop decides the client area (a maximised window less its frame), often only
    // after the window is shown; the layout follows whatever it gives. The window's own size,
    // not the event's: a resize event held back until the window was shown carries the size
    // it had then, while the window may already have the size the desktop gave it.
    placeControls(fitWindowLayout(layoutInput(size())));
}

void TForm1::nyelvGombClick()
{
    m_state.window.languageIndex = m_state.window.languageIndex == 0 ? 1 : 0;
    for (const WindowCaption &caption : windowCaptions) {
        const QString text = QString::fromUtf8(m_state.window.languageIndex == 0 ? caption.hungarian : caption.english);
        auto *control = findChild<QWidget *>(QLatin1StringView(caption.control));
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text);
    }
    speakQtTexts();
    nameControls();
    // The labels fit their new captions; their neighbours stay in place unless
    // something would then overlap or leave the window.
    placeControls(layoutForNewCaptions(m_layout, layoutInput(size())));
}

void TForm1::showTitle(const QString &mapFile)
{
    if (!mapFile.isEmpty())
        m_mapFile = mapFile;
    const QString caption = QStringLiteral("PLATKO - Glendrum v.3.0");
    setWindowTitle(m_mapFile.isEmpty() ? caption + QStringLiteral("[*]")
                                       : QFileInfo(m_mapFile).fileName() + QStringLiteral("[*] – ") + caption);
    setWindowModified(m_history.pictureUnsaved() || m_history.cellsUnsaved());
}

WorkRecord TForm1::workAroundMap() const
{
    WorkRecord record;
    record.languageIndex = m_state.window.languageIndex;
    record.tileSize = QSize(m_state.sizes.tileWidth, m_state.sizes.tileHeight);
    record.background = htszin.colour().rgb() & 0xFFFFFFU;
    record.transparentColour = colourFromValue(m_state.sources.transparentColor).rgb() & 0xFFFFFFU;
    const SourcePictures &sources = m_state.sources;
    for (std::size_t i = 0; i < sources.imageCount(); ++i) {
        const SheetGrid grid = sources.sheetGrids()[i];
        record.sheets.push_back({sources.sourceFiles()[i], sources.transparencyFlags()[i] != 0,
                                 sources.sourceImages()[i]->y(), grid.margin, grid.spacing});
    }
    return record;
}

void TForm1::restoreWork(const WorkRecord &record)
{
    if (record.languageIndex != m_state.window.languageIndex)
        nyelvGombClick();
    m_sizeFields->setTileSize(record.tileSize);
    htszin.setColour(QColor::fromRgb(record.background));
    std::vector<SourceImageList::PlacedPicture> pictures;
    pictures.reserve(record.sheets.size());
    for (const RecordedSheet &sheet : record.sheets)
        pictures.push_back({sheet.file, sheet.transparent, sheet.top, {sheet.margin, sheet.spacing}});
    const QStringList leftOut =
        m_sourceImageList->replacePictures(pictures, colourValue(QColor::fromRgb(record.transparentColour)));
    if (!leftOut.isEmpty())
        m_windowDialogs.inform(m_windowDialogs.text(TextId::SheetsLeftOut).arg(leftOut.join(u'\n')));
}

void TForm1::openFile(const QString &path)
{
    reportErrorsOf([&] { m_mapOpener->openFile(path); });
}

bool TForm1::mayEnd()
{
    bool ends = false;
    reportErrorsOf([&] { ends = m_mapSaver->askToSaveChanges(MapSaver::Leaving::Closing); });
    return ends;
}

void TForm1::nameControls()
{
    m_ui->forrascsempelista->setAccessibleName(m_windowDialogs.text(TextId::SourceColumnName));
    m_ui->tvScrBox->setAccessibleName(m_windowDialogs.text(TextId::CanvasBoxName));
    m_ui->terepVaszon->setAccessibleName(m_windowDialogs.text(TextId::CanvasName));
    // A field is named by its label, without the colon the label ends with.
    const std::pair<QLabel *, QLineEdit *> labelled[] = {
        {m_ui->csszelFelirat, m_ui->csszelErtek},   {m_ui->csmagFelirat, m_ui->csmagErtek},
        {m_ui->kepszelFelirat, m_ui->kepszelErtek}, {m_ui->kepmagFelirat, m_ui->kepmagErtek},
        {m_ui->racsmFelirat, m_ui->racsmErtek},     {m_ui->racsszFelirat, m_ui->racsszErtek},
    };
    for (const auto &[label, field] : labelled) {
        QString name = label->text();
        if (name.endsWith(u':'))
            name.chop(1);
        field->setAccessibleName(name);
    }
    describeCanvas();
}

void TForm1::describeCanvas()
{
    const QSize size = m_terrainMap.canvasSize();
    m_ui->terepVaszon->setAccessibleDescription(m_windowDialogs.text(TextId::CanvasDescription)
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(zoomLevelText(m_ui->terepVaszon->zoom(), m_windowDialogs)));
}

void TForm1::orderTabs()
{
    std::vector<QWidget *> topRow = {m_ui->gombKepAd,  m_ui->csszelErtek,    m_ui->csmagErtek,   m_ui->nyelvGomb,
                                     m_ui->mentesGomb, m_ui->racsmutatoGomb, m_ui->kepszelErtek, m_ui->kepmagErtek,
                                     m_ui->htszinGomb, m_ui->racsmErtek,     m_ui->racsszErtek};
    std::ranges::stable_sort(topRow, [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    topRow.push_back(m_ui->forrascsempelista);
    topRow.push_back(m_ui->tvScrBox);
    for (std::size_t i = 1; i < topRow.size(); ++i)
        setTabOrder(topRow[i - 1], topRow[i]);
}

void TForm1::speakQtTexts()
{
    // The dialogs, their buttons and the text fields' menus speak the interface's language too.
    m_qtTexts.speak(m_state.window.languageIndex == 0 ? QLocale(QLocale::Hungarian, QLocale::Hungary)
                                                      : QLocale(QLocale::English, QLocale::UnitedStates));
}

void TForm1::undoMapChange()
{
    restoreMapStep(&MapHistory::undo, TextId::UndoProgressTitle, TextId::UndoingStep);
}

void TForm1::redoMapChange()
{
    restoreMapStep(&MapHistory::redo, TextId::RedoProgressTitle, TextId::RedoingStep);
}

void TForm1::restoreMapStep(MapChange (MapHistory::*step)(), TextId title, TextId label)
{
    const BusyWork busy(m_windowDialogs, title, label);
    (m_history.*step)();
}

void TForm1::closeAfterWork()
{
    if (ProgressDialog::anyLives() || WhileWorkersRun::waitOnThisThread())
        return;
    // What follows the work, such as a question, runs as it would have.
    ProgressDialog::setAbandoning(false);
    if (QApplication::activeModalWidget())
        return;
    m_closeAfterWork.stop();
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Kept open unless the question lets it close, also when saving raises an error.
    event->ignore();
    if (ProgressDialog::anyLives() || WhileWorkersRun::waitOnThisThread()) {
        // Work waits for its end further down the stack: what can be stopped
        // is stopped as Cancel stops it, what cannot (a resize, a file being
        // put in place) runs to its end, and then the window closes as usual.
        ProgressDialog::setAbandoning(true);
        m_closeAfterWork.start();
        return;
    }
    bool closes = false;
    reportErrorsOf([&] { closes = m_mapSaver->askToSaveChanges(MapSaver::Leaving::Closing); });
    if (closes)
        event->accept();
}
