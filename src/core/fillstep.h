#pragma once

#include "keptbytes.h"
#include "mapstep.h"

#include <QColor>

class QImage;

/// A fill of the whole picture: the picture before it, and the colour to fill
/// with again.
class FillStep : public MapStep
{
public:
    /// Keeps picture as it is before the fill.
    FillStep(const QImage &picture, const QColor &colour, std::size_t budget);

    MapChange undo(TerrainMap &map) override;
    MapChange redo(TerrainMap &map) override;
    std::size_t byteSize() const override { return sizeof(*this) + m_before.byteSize(); }

private:
    QColor m_colour;
    KeptBytes m_before;
};
