#pragma once

#include "zoomlevel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

/// One of the levels the column shows its sheets at: 1/8, 1/4, 1/2, 1, 2, 3,
/// 4, 6 and 8, the canvas's levels from 1/8 to 8 and reckoned as they are.
/// Zoomed in, a sheet pixel is an n x n square of column pixels; zoomed out
/// by 2^k, a column pixel stands for a 2^k x 2^k block of sheet pixels. A
/// sheet coordinate s lies at column coordinate floor(s x level), and a
/// column coordinate c shows sheet coordinate floor(c / level).
class SheetZoom
{
public:
    static constexpr int count = 9;

    /// Level 1.
    constexpr SheetZoom() = default;
    /// The level at index, kept within the levels.
    static SheetZoom atIndex(int index);

    int index() const { return m_level.index() - firstLevel; }
    SheetZoom larger() const { return atIndex(index() + 1); }
    SheetZoom smaller() const { return atIndex(index() - 1); }
    bool isOne() const { return m_level.isOne(); }
    /// n when zoomed in, else 1.
    int magnification() const { return m_level.magnification(); }
    /// k when zoomed out by 2^k, else 0.
    int reductionShift() const { return m_level.reductionShift(); }
    /// The level as a number: 0.125 for 1/8.
    double factor() const { return m_level.factor(); }

    int toColumn(int sheet) const { return m_level.toView(sheet); }
    QPoint toColumn(QPoint sheet) const { return {toColumn(sheet.x()), toColumn(sheet.y())}; }
    int toSheet(int column) const { return m_level.toMap(column); }
    QPoint toSheet(QPoint column) const { return m_level.toMap(column); }
    /// How long a sheet length is in the column: every sheet pixel has a
    /// column pixel of its own or shares one.
    int columnLength(int length) const { return m_level.viewLength(length); }
    QSize columnSize(QSize sheet) const { return m_level.viewSize(sheet); }
    /// The column pixels that show some pixel of sheetRect.
    QRect columnRect(const QRect &sheetRect) const { return m_level.viewRect(sheetRect); }

    bool operator==(const SheetZoom &other) const { return m_level == other.m_level; }

private:
    // 1/8 among the canvas's levels.
    static constexpr int firstLevel = 3;

    ZoomLevel m_level;
};
