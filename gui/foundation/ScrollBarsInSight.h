#pragma once
// Scroll bars in a strip of their own. The toolkit's overlay bars lie over a window's contents and show only while
// the pointer moves over them, so a row cut at a page's foot would look like its end; a bar in sight says there is
// more.

class wxWindow;

// The window's scroll bars, when it has them, shown beside its contents whenever they are larger than its window.
void KeepScrollBarsInSight(wxWindow* scrolled);
