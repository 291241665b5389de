#pragma once
// The toolkit started for these tests, with log messages on stderr (a log
// window would wait for a click that never comes) and the PNG writer for the
// pictures.

#include "WxTestEnvironment.h"

#include <wx/image.h>
#include <wx/log.h>

class ControlsEnvironment : public WxTestEnvironment {
public:
    void SetUp() override {
        WxTestEnvironment::SetUp();
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxImage::AddHandler(new wxPNGHandler);
    }
};
