#include "StatusFieldWidths.h"

#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The toolkit draws a field's text this far in from each side of the field.
constexpr int kTextMargin = 2;

int GripRoom(wxStatusBar* line, int field) {
    const wxWindow* top = wxGetTopLevelParent(line);
    const bool grip =
        field == line->GetFieldsCount() - 1 && line->HasFlag(wxSTB_SIZEGRIP) && top && top->HasFlag(wxRESIZE_BORDER);
    // The grip lies over the last field's right end.
    return grip ? line->GetClientSize().y : 0;
}

} // namespace

int StatusTextWidth(wxStatusBar* line, int field, const wxString& text) {
    if (text.empty()) return 0;
    return line->GetTextExtent(text).x + 2 * kTextMargin + GripRoom(line, field);
}

int StatusTextRoom(wxStatusBar* line, int field, int width) {
    return std::max(0, width - 2 * kTextMargin - GripRoom(line, field));
}

// The last field keeps a variable width, so that it takes what the others leave whatever the line's width, and so
// that the fields' rectangles always add up to the line's room.
void FitStatusFields(wxStatusBar* line, const std::vector<StatusFieldRule>& rules, const std::vector<wxString>& texts) {
    const int count = line->GetFieldsCount();
    if (count != static_cast<int>(rules.size()) || count == 0) return;
    // A width given to SetStatusWidths counts the field's frame too, which its rectangle leaves out.
    const int frame = 2 * line->GetBorderX();
    int room = 0;
    for (int i = 0; i < count; ++i) {
        wxRect field;
        if (!line->GetFieldRect(i, field)) return;
        room += field.width;
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rules[a].rank > rules[b].rank; });
    std::vector<int> given(count, 0);
    std::vector<bool> closed(count, false);
    int left = room;
    for (const int i : order) {
        const int need =
            StatusTextWidth(line, i, i < static_cast<int>(texts.size()) ? texts[i] : line->GetStatusText(i));
        closed[i] = need == 0 && rules[i].emptyWidth > 0;
        const int wanted = closed[i] ? rules[i].emptyWidth : std::min(need, room * rules[i].mostPercent / 100);
        given[i] = std::max(0, std::min(wanted, left));
        left -= given[i];
    }
    int shares = 0;
    for (int i = 0; i < count; ++i)
        if (!closed[i]) shares += rules[i].share;
    const int spare = left;
    for (int i = 0; i < count && shares > 0; ++i)
        if (!closed[i]) given[i] += spare * rules[i].share / shares;
    std::vector<int> widths(count);
    for (int i = 0; i < count; ++i) widths[i] = given[i] + frame;
    widths.back() = -1;
    std::vector<int> before(count);
    for (int i = 0; i < count; ++i) before[i] = line->GetStatusWidth(i);
    if (widths != before) line->SetStatusWidths(count, widths.data());
}
