#pragma once
// The part of every Onyx widget that holds its look provider (counted), and
// the hooks by which the widget reports its drawing state and learns that its
// provider was replaced. Placed after the widget's window base.

#include "ovOnyxArtProvider.h"
#include "reference_data.h"

class wxSizer;
class wxWindow;

class IOnyxArt {
public:
    IOnyxArt() = default;
    IOnyxArt(const IOnyxArt&) = delete;
    IOnyxArt& operator=(const IOnyxArt&) = delete;
    virtual ~IOnyxArt() = default;

    // The state the widget paints with (ovOnyxArtState).
    virtual int GetArtState() { return ovONYX_STATE_NORMAL; }
    // Called after the provider was replaced, so the widget can hand the new
    // look on to its children.
    virtual void RefreshArt() {}

    // Counts the new provider and releases the old one.
    void SetArtProvider(ovOnyxShinyArtProvider* provider) { art = provider; }
    ovOnyxShinyArtProvider* GetArtProvider() const { return art.get(); }

    // Gives an Onyx window a clone of this provider and lets it pass the look
    // on; other windows are left alone.
    void HandArtTo(wxWindow* window) const;
    // The same for every window item of a sizer, in order.
    void HandArtToItems(wxSizer* sizer) const;

protected:
    reference_pointer<ovOnyxShinyArtProvider> art;
};

// The drawing state of a window: its own when it is an Onyx widget, else normal.
int OnyxArtStateOf(wxWindow* window);
