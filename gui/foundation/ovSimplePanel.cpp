/*
 * Sets up self-painting: paint background style, white, a minimum size, and erase events
 * swallowed.
 */
#include "ovSimplePanel.h"

void ovSimplePanel::PaintsItself(const wxSize& minimum) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    SetMinSize(minimum);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}
