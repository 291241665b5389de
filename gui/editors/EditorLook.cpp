/*
 * Takes the editor pages' background from a dock art made only to be asked for it.
 */
#include "EditorLook.h"

#include "ovAuiDockArt.h"

wxColour EditorBackgroundColour() {
    ovAuiDockArt art;
    return art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
}
