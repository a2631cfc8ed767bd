#pragma once

#include <QRect>
#include <QSize>

/// The sizes of the main window's controls that the layout starts from: the
/// window, the add button's own geometry, and the other controls' sizes as
/// they stand before the layout.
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
};

/// The top row lined up after the add button, the language and save buttons
/// just left of the middle, the source column on the left half and the canvas
/// box on the right. Computed once at start; later captions do not move it.
WindowLayout computeWindowLayout(const LayoutInput &input);
