#pragma once
// A status line whose field widths follow its texts: whenever a field's text or the line's width changes, each
// field gets the width its text needs where the line has room for it (FitStatusFields). A field whose rule has it
// shortened shows a text too long for its room with letters left out of its middle ("Courtyard…Paving"); it keeps
// the whole text to show again when the room comes back.

#include "StatusFieldWidths.h"

#include <wx/statusbr.h>

#include <vector>

class FittedStatusLine : public wxStatusBar {
public:
    FittedStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name,
                     std::vector<StatusFieldRule> fieldRules);

protected:
    void DoUpdateStatusText(int field) override;

private:
    void FitFields();

    std::vector<StatusFieldRule> rules;
    std::vector<wxString> whole; // each field's text as it was set
    std::vector<wxString> shown; // what a shortened field shows of it
};
