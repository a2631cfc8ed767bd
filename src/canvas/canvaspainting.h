#pragma once

#include <QObject>
#include <QPoint>

class ColourDialog;
class ImageControl;
class KeyState;
struct EditorState;

/// Puts pixels on the terrain canvas: stamps the picked tile where a button is
/// released, and fills the whole canvas with a chosen background colour. Both
/// stamping routes draw the tile alike, leaving out its transparent colour, so
/// the picture never depends on whether the grid was shown.
class CanvasPainting : public QObject
{
    Q_OBJECT

public:
    CanvasPainting(EditorState &state, ImageControl &canvas, const KeyState &keys, ColourDialog &colourDialog,
                   QObject *parent = nullptr);

    /// A release on the bare canvas: every button stamps.
    void terepVaszonMouseUp(Qt::MouseButton button, QPoint position);
    /// A left release on the grid overlay, whose coordinates are the canvas's.
    void copyTileStamp(QPoint position);
    void htszinGombClick();

private:
    void stampTile(QPoint position);

    EditorState &m_state;
    ImageControl &m_canvas;
    const KeyState &m_keys;
    ColourDialog &m_colourDialog;
};
