#pragma once
// The application object of a GUI library that lives inside another program:
// it never runs a main loop of its own.

#include <wx/app.h>

class wxDLLApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(wxDLLApp);
