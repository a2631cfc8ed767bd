/*
 * Holds the caption table that nyelvGombClick() walks, finding each control by object name.
 */
#include "windowcaptions.h"

// The language button's row is crosswise: while the window speaks Hungarian the button offers
// English, and the other way round.
const std::array<WindowCaption, 11> windowCaptions = {{
    {"gombKepAd", "Kép hozzáadása", "Add an image"},
    {"kepszelFelirat", "Kép szélessége:", "Image width:"},
    {"kepmagFelirat", "Kép magassága:", "Image height:"},
    {"csszelFelirat", "Csempeszélesség:", "Tile width:"},
    {"csmagFelirat", "Csempemagasság:", "Tile height:"},
    {"racsmutatoGomb", "Rács be/ki", "Grid on/off"},
    {"nyelvGomb", "In English", "Magyarul"},
    {"htszinGomb", "Háttérszín", "Backg. color"},
    {"mentesGomb", "Kép mentése", "Save image"},
    {"racsmFelirat", "Rácsmagasság:", "Grid height:"},
    {"racsszFelirat", "Rácsszélesség:", "Grid width:"},
}};
