#pragma once
// Gives a window, and every window reachable through its sizers, the system
// window-text colour. Window constructors call it once on themselves after
// their layout is built.

class wxWindow;

void ApplyWindowTextColour(wxWindow* window);
