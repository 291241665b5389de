#pragma once
// What the material editor's panels share of their look: the state pictures,
// found on the paths manager's search list, and the panes' background.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>

// The PNG picture of that relative name ("Images/chain.png"); an empty bitmap
// when the file is found nowhere or cannot be read, so a panel still works
// without its pictures.
wxBitmap LoadEditorBitmap(const wxString& name);

// The background of the editors' pages, the dock art's.
wxColour EditorBackgroundColour();

// This toolkit draws a spinner's arrows side by side, about 70 pixels wide, and
// its controls larger than the editor's 400-pixel width was drawn for: these
// widths keep every row inside it.
constexpr int kEditorSpinnerWidth = 130;
constexpr int kEditorStyleListWidth = 100;
// The least width of a text field in a panel's value column.
constexpr int kEditorFieldWidth = 80;
