#include "wxDLLApp.h"

// Registers the application creator when the library loads; the application
// itself is made only when the library's entry starts the toolkit.
wxIMPLEMENT_APP_NO_MAIN(wxDLLApp);

bool wxDLLApp::OnInit() {
    SetAppName("Orvelle");
    SetVendorName("Orvelle Render LLC");
    // No wxHandleFatalExceptions here: the host's Ruby keeps its own signal
    // handlers, and the toolkit's would replace them.
    wxApp::OnInit();
    return true;
}
