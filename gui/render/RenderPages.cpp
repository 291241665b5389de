#include "RenderPages.h"

#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

RenderPages::RenderPages(wxWindow* parent) {
    renderPage = StandIn(parent, _("Render"), "renderPresetPanel");
    cameraPage = StandIn(parent, _("Camera"), "renderCameraPanel");
    advancedPage = StandIn(parent, _("Advanced"), "renderAdvancedPanel");
    animationPage = StandIn(parent, _("Animation"), "renderAnimationPanel");
}

wxWindow* RenderPages::StandIn(wxWindow* parent, const wxString& label, const wxString& className) {
    missing.push_back(className);
    wxLogWarning(_("The render window's \"%s\" page (%s) is not part of this build."), label, className);
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(panel, wxID_ANY, wxString::Format(_("The %s settings are not available."), label)), 0,
               wxALL, 10);
    panel->SetSizer(sizer);
    return panel;
}

void RenderPages::AddTo(wxAuiNotebook* notebook) const {
    notebook->AddPage(renderPage, _("Render"), false);
    notebook->AddPage(cameraPage, _("Camera"), false);
    notebook->AddPage(advancedPage, _("Advanced"), false);
    notebook->AddPage(animationPage, _("Animation"), false);
}

void RenderPages::SetRender(orvelle::iface::IRender*, orvelle::iface::ISketchupContext*) {}

void RenderPages::EnableSettings(bool enable) {
    renderPage->Enable(enable);
    advancedPage->Enable(enable);
    animationPage->Enable(enable);
}
