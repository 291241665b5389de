/*
 * Defers status field repaints. Nested Batch objects count holds, the outermost snapshots every
 * field's text, and its end repaints only the fields that changed.
 */
#include "RenderStatusLine.h"

RenderStatusLine::RenderStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

RenderStatusLine::Batch::Batch(RenderStatusLine& line) : line(line) {
    // Only the outermost batch takes the snapshot; inner ones just raise the count.
    if (line.held++ > 0) return;
    line.before.clear();
    for (int field = 0; field < line.GetFieldsCount(); ++field) line.before.push_back(line.GetStatusText(field));
}

RenderStatusLine::Batch::~Batch() {
    if (--line.held > 0) return;
    const int fields = line.GetFieldsCount();
    // If the field count changed, the snapshot cannot be compared, so the whole line repaints.
    if (static_cast<std::size_t>(fields) != line.before.size()) {
        line.Refresh();
        return;
    }
    for (int field = 0; field < fields; ++field)
        if (line.GetStatusText(field) != line.before[field]) line.RefreshField(field);
}

void RenderStatusLine::DoUpdateStatusText(int field) {
    if (held == 0) RefreshField(field);
}

void RenderStatusLine::RefreshField(int field) {
    wxRect rect;
    if (GetFieldRect(field, rect)) RefreshRect(rect);
}
