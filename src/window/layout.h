#pragma once

#include <QRect>
#include <QSize>

#include <array>

/// The sizes of the main window's controls that the layout starts from: the
/// window's client area, the add button's own geometry, and the other
/// controls' sizes as they stand before the layout.
struct LayoutInput
{
    int windowWidth = 0;
    int windowHeight = 0;
    QRect gombKepAd;
    QSize csszelFelirat, csszelErtek, csmagFelirat, csmagErtek;
    QSize nyelvGomb, mentesGomb;
    QSize racsmutatoGomb, kepszelFelirat, kepszelErtek, kepmagFelirat, kepmagErtek;
    QSize htszinGomb, racsmFelirat, racsmErtek, racsszFelirat, racsszErtek;
};

/// Where every control goes. The canvas is placed in its scroll box.
struct WindowLayout
{
    QRect csszelFelirat, csszelErtek, csmagFelirat, csmagErtek;
    QRect nyelvGomb, mentesGomb;
    QRect tvScrBox, terepVaszon;
    QRect racsmutatoGomb, kepszelFelirat, kepszelErtek, kepmagFelirat, kepmagErtek;
    QRect htszinGomb, racsmFelirat, racsmErtek, racsszFelirat, racsszErtek;
    QRect forrascsempelista;
    /// How many rows the controls above the two boxes take.
    int topRows = 1;
};

/// The controls of the top row that the layout places, left to right as the
/// one-row layout lines them up after the add button.
inline constexpr std::array<QRect WindowLayout::*, 16> topRowControls = {
    &WindowLayout::csszelFelirat,  &WindowLayout::csszelErtek,    &WindowLayout::csmagFelirat,
    &WindowLayout::csmagErtek,     &WindowLayout::nyelvGomb,      &WindowLayout::mentesGomb,
    &WindowLayout::racsmutatoGomb, &WindowLayout::kepszelFelirat, &WindowLayout::kepszelErtek,
    &WindowLayout::kepmagFelirat,  &WindowLayout::kepmagErtek,    &WindowLayout::htszinGomb,
    &WindowLayout::racsmFelirat,   &WindowLayout::racsmErtek,     &WindowLayout::racsszFelirat,
    &WindowLayout::racsszErtek,
};

/// Which controls of topRowControls are fields that follow their label.
inline constexpr std::array<bool, topRowControls.size()> followsItsLabel = {
    false, true, false, true, false, false, false, false, true, false, true, false, false, true, false, true,
};

/// The sizes in LayoutInput of the controls of topRowControls, in the same order.
inline constexpr std::array<QSize LayoutInput::*, topRowControls.size()> topRowSizes = {
    &LayoutInput::csszelFelirat,  &LayoutInput::csszelErtek,    &LayoutInput::csmagFelirat,
    &LayoutInput::csmagErtek,     &LayoutInput::nyelvGomb,      &LayoutInput::mentesGomb,
    &LayoutInput::racsmutatoGomb, &LayoutInput::kepszelFelirat, &LayoutInput::kepszelErtek,
    &LayoutInput::kepmagFelirat,  &LayoutInput::kepmagErtek,    &LayoutInput::htszinGomb,
    &LayoutInput::racsmFelirat,   &LayoutInput::racsmErtek,     &LayoutInput::racsszFelirat,
    &LayoutInput::racsszErtek,
};

/// The one-row layout: the top row lined up after the add button, the
/// language and save buttons just left of the middle, the source column on
/// the left half and the canvas box on the right.
WindowLayout computeWindowLayout(const LayoutInput &input);

/// The index in topRowControls of the first control that the one-row layout
/// puts over a control before it (the add button included) or partly or
/// wholly outside the window's width; -1 when the row fits.
int firstMisplacedControl(const WindowLayout &layout, const LayoutInput &input);

/// The one-row layout where its row fits the window. Where it does not, the
/// row is broken before the first control that would overlap or leave the
/// window, and again wherever a further control would leave it: each new row
/// starts at the add button's left edge, one add-button height lower, and
/// keeps the one-row layout's order and gaps. A label and its field stay on
/// one row: where the field would not fit, the row breaks before the label. The boxes keep their widths and
/// start the rows' height plus 8 from the top, as below one row.
WindowLayout fitWindowLayout(const LayoutInput &input);

/// The layout after captions have changed size. Controls that lie in the one
/// row stay where they are, as long as they still fit with their new sizes;
/// otherwise, and whenever the controls take more than one row, the layout is
/// worked out again for the new sizes.
WindowLayout layoutForNewCaptions(const WindowLayout &current, const LayoutInput &input);
