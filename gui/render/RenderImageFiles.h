#pragma once
// The names of the image files a render writes by itself, and when a timed
// save is due.

#include <wx/string.h>
#include <wx/timer.h>

// The path with "jpg" added when it has no extension.
wxString WithDefaultExtension(const wxString& path);
// The path itself when no such file exists; else the first of name0001,
// name0002, ... (same folder and extension) that does not exist. Empty when
// every number is taken.
wxString FirstFreeNumberedName(const wxString& path);
// The frame's file: the base name followed by the frame number with at least
// four digits, in the base name's folder, with its extension or "jpg".
wxString FrameFileName(const wxString& baseName, int frameNumber);
// HDR and EXR files take the float image, not the 8-bit one.
bool IsFloatImageFile(const wxString& path);
// Whether a save of the method (2 every 10 minutes, 3 and 4 every hour) is due
// after the elapsed render time, given the elapsed time at the last one.
bool TimedSaveDue(int saveMethod, const wxTimeSpan& elapsed, const wxTimeSpan& lastSave);
