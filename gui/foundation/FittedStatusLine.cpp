/*
 * A status bar that keeps each field's full text in whole and its displayed text in shown. Every
 * text update and every resize runs FitFields. That sets the widths through FitStatusFields, then
 * shortens the text of fields whose rule says so to fit their room.
 */
#include "FittedStatusLine.h"

#include <wx/control.h>
#include <wx/dcclient.h>

#include <utility>

FittedStatusLine::FittedStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name,
                                   std::vector<StatusFieldRule> fieldRules)
    : wxStatusBar(parent, id, style, name), rules(std::move(fieldRules)), whole(rules.size()), shown(rules.size()) {
    SetFieldsCount(static_cast<int>(rules.size()));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitFields();
        event.Skip();
    });
}

void FittedStatusLine::DoUpdateStatusText(int field) {
    if (field >= 0 && field < static_cast<int>(rules.size())) {
        // A text set from outside, not the shortened one this line put in.
        if (m_panes[field].GetText() != shown[field] || !rules[field].shortened)
            whole[field] = m_panes[field].GetText();
    }
    // Fitting comes before the base update, so the base draws the fitted text.
    FitFields();
    wxStatusBar::DoUpdateStatusText(field);
}

void FittedStatusLine::FitFields() {
    // Nothing is fitted while the field count differs from the rule count.
    if (static_cast<int>(rules.size()) != GetFieldsCount()) return;
    for (size_t i = 0; i < rules.size(); ++i)
        if (!rules[i].shortened) whole[i] = m_panes[i].GetText();
    FitStatusFields(this, rules, whole);
    wxClientDC measure(this);
    measure.SetFont(GetFont());
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i].shortened) continue;
        wxRect field;
        if (!GetFieldRect(static_cast<int>(i), field)) continue;
        const int room = StatusTextRoom(this, static_cast<int>(i), field.width);
        shown[i] = whole[i];
        // Text that fits is shown whole. Longer text loses letters from its middle, and the first
        // "..." becomes a single ellipsis character.
        if (GetTextExtent(whole[i]).x > room) {
            shown[i] = wxControl::Ellipsize(whole[i], measure, wxELLIPSIZE_MIDDLE, room);
            shown[i].Replace("...", wxString::FromUTF8("\u2026"), false);
        }
        // Repaints only when the shown text changed, so a resize that changes nothing draws
        // nothing.
        if (m_panes[i].GetText() != shown[i]) {
            m_panes[i].SetText(shown[i]);
            Refresh();
        }
    }
}
