#pragma once
// The status bar of the nearest frame, from the window itself upwards, that
// has one; null when none has.

class wxStatusBar;
class wxWindow;

wxStatusBar* FindParentStatusBar(wxWindow* window);
