#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

/// One of the levels the column shows its sheets at: 1/8, 1/4, 1/2, 1, 2, 3,
/// 4, 6 and 8. Zoomed in, a sheet pixel is an n x n square of column pixels;
/// zoomed out by 2^k, a column pixel stands for a 2^k x 2^k block of sheet
/// pixels. A sheet coordinate s lies at column coordinate floor(s x level),
/// and a column coordinate c shows sheet coordinate floor(c / level).
class SheetZoom
{
public:
    static constexpr int count = 9;

    /// Level 1.
    constexpr SheetZoom() = default;
    /// The level at index, kept within the levels.
    static SheetZoom atIndex(int index);

    int index() const { return m_index; }
    SheetZoom larger() const { return atIndex(m_index + 1); }
    SheetZoom smaller() const { return atIndex(m_index - 1); }
    bool isOne() const { return m_index == oneIndex; }
    /// n when zoomed in, else 1.
    int magnification() const { return m_magnification; }
    /// k when zoomed out by 2^k, else 0.
    int reductionShift() const { return m_shift; }
    /// The level as a number: 0.125 for 1/8.
    double factor() const;

    int toColumn(int sheet) const { return sheet * m_magnification >> m_shift; }
    QPoint toColumn(QPoint sheet) const { return {toColumn(sheet.x()), toColumn(sheet.y())}; }
    int toSheet(int column) const;
    QPoint toSheet(QPoint column) const { return {toSheet(column.x()), toSheet(column.y())}; }
    /// How long a sheet length is in the column: every sheet pixel has a
    /// column pixel of its own or shares one.
    int columnLength(int length) const;
    QSize columnSize(QSize sheet) const { return {columnLength(sheet.width()), columnLength(sheet.height())}; }
    /// The column pixels that show some pixel of sheetRect.
    QRect columnRect(const QRect &sheetRect) const;

    bool operator==(const SheetZoom &other) const { return m_index == other.m_index; }

private:
    static constexpr int oneIndex = 3;
    explicit SheetZoom(int index);

    int m_index = oneIndex;
    int m_magnification = 1;
    int m_shift = 0;
};
