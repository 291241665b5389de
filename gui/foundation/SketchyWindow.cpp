#include "SketchyWindow.h"

#include "GuiLibrary.h"

SketchyWindow::SketchyWindow(wxNativeContainerWindowHandle host) : wxNativeContainerWindow(host), host_(host) {
    // The toolkit places a window of its own inside the host's; it must not
    // cover the host's drawing.
    Hide();
}

SketchyWindow::~SketchyWindow() {
    ForgetHostWindow(this);
}
