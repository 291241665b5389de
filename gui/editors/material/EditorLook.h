#pragma once
// What the material editor's panels share of their look: the panes'
// background and the widths that keep every row inside the editor.

#include <wx/colour.h>
#include <wx/string.h>

class Spinner;
class wxTextCtrl;

// The background of the editors' pages, the dock art's.
wxColour EditorBackgroundColour();

// This toolkit draws a spinner's arrows side by side, about 70 pixels wide, and
// its controls larger than the editor's 400-pixel width was drawn for: these
// widths keep every row inside it.
constexpr int kEditorSpinnerWidth = 130;
constexpr int kEditorStyleListWidth = 100;
// The least width of a text field in a panel's value column.
constexpr int kEditorFieldWidth = 80;
// The colour button beside a colour's text.
constexpr int kEditorSwatchWidth = 40;

// Widens a field (a spinner's with its arrows) so that the widest text it is
// expected to show fits whole in the theme's font.
void FitFieldTo(wxTextCtrl* field, const wxString& widest);
void FitSpinnerTo(Spinner* spinner, const wxString& widest);
