#pragma once
// Widths of a status line's fields that show each field's text whole wherever the line has room for it: a field's
// text is read in one go, and a sentence cut at its field's edge reads as another sentence.

#include <wx/string.h>

#include <vector>

class wxStatusBar;

// What a field of the line asks for besides the width of its text.
struct StatusFieldRule {
    // Its part of the width that the texts leave, as a variable width of SetStatusWidths; 0: none.
    int share = 1;
    // Its width while it holds no text, when that is all it gets then (a message field kept closed); 0: its share.
    int emptyWidth = 0;
    // The field with the higher rank gets its text's width first where the line cannot hold every text whole.
    int rank = 0;
    // The most of the line's width its text may take, in hundredths.
    int mostPercent = 100;
    // A name whose field is too narrow for it loses letters from its middle (FittedStatusLine).
    bool shortened = false;
};

// Sets the line's widths: the fields, highest rank first, get the width their texts need while the line has it, then
// what is left is shared by their shares. Widths already set are left alone, so that a line is not painted again
// for nothing.
// `texts`: what each field is to show whole, when that is not the text it holds now.
void FitStatusFields(wxStatusBar* line, const std::vector<StatusFieldRule>& rules,
                     const std::vector<wxString>& texts = {});

// The width a text needs to show whole in that field: its margins and, in the last field, the size grip's room.
int StatusTextWidth(wxStatusBar* line, int field, const wxString& text);
// The room for text a field of that width has.
int StatusTextRoom(wxStatusBar* line, int field, int width);
