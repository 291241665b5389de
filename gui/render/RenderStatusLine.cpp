#include "RenderStatusLine.h"

RenderStatusLine::RenderStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

void RenderStatusLine::DoUpdateStatusText(int field) {
    wxRect rect;
    if (GetFieldRect(field, rect)) RefreshRect(rect);
}
