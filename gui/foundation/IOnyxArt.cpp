/*
 * Hands a widget's look provider on as clones to Onyx windows, then tells each through RefreshArt.
 * Other windows get nothing and report the normal state.
 */
#include "IOnyxArt.h"

#include <wx/sizer.h>
#include <wx/window.h>

void IOnyxArt::HandArtTo(wxWindow* window) const {
    auto* onyx = dynamic_cast<IOnyxArt*>(window);
    if (!onyx || !art) return;
    onyx->SetArtProvider(art->Clone());
    onyx->RefreshArt();
}

void IOnyxArt::HandArtToItems(wxSizer* sizer) const {
    if (!sizer) return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsWindow()) HandArtTo(item->GetWindow());
    }
}

int OnyxArtStateOf(wxWindow* window) {
    auto* onyx = dynamic_cast<IOnyxArt*>(window);
    return onyx ? onyx->GetArtState() : ovONYX_STATE_NORMAL;
}
