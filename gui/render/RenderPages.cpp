/*
 * Makes the four settings pages as children of one parent window and passes each call on to every
 * page. AddTo puts them into a notebook in a fixed order without selecting any. SetRender hands
 * all four the same render and context.
 */
#include "RenderPages.h"

#include "renderAdvancedPanel.h"
#include "renderAnimationPanel.h"
#include "renderCameraPanel.h"
#include "renderPresetPanel.h"

#include <wx/aui/auibook.h>

RenderPages::RenderPages(wxWindow* parent)
    : renderPage(new renderPresetPanel(parent)),
      cameraPage(new renderCameraPanel(parent)),
      advancedPage(new renderAdvancedPanel(parent)),
      animationPage(new renderAnimationPanel(parent)) {}

void RenderPages::AddTo(wxAuiNotebook* notebook) const {
    notebook->AddPage(renderPage, _("Render"), false);
    notebook->AddPage(cameraPage, _("Camera"), false);
    notebook->AddPage(advancedPage, _("Advanced"), false);
    notebook->AddPage(animationPage, _("Animation"), false);
}

void RenderPages::SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context) {
    renderPage->SetRender(render, context);
    cameraPage->SetRender(render, context);
    advancedPage->SetRender(render, context);
    animationPage->SetRender(render, context);
}

// The camera page only has its lens controls switched; the other pages are enabled or disabled
// whole.
void RenderPages::EnableSettings(bool enable) {
    animationPage->Enable(enable);
    renderPage->Enable(enable);
    cameraPage->EnableLensControls(enable);
    advancedPage->Enable(enable);
}
