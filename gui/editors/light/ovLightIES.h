#pragma once
// The light editor's page of a spot light's photometric (IES) file: load,
// remove, and a notice of whether the file was found and loaded. The light
// reads the file itself, so the page and the render agree on what loads.

#include "ILight.h"
#include "ovPanel.h"

#include <memory>

class EditEnd;
class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace orvelle::iface {
class ISketchupContext;
}

class ovLightIES : public ovPanel {
public:
    ovLightIES(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
               const wxString& name);
    ~ovLightIES() override;

    // Shows the light's file and its state; writes nothing. A path still being
    // typed goes first into the light it was typed for. Without a light the
    // controls keep what they show.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);

    wxTextCtrl* GetPathField() const { return pathField; }
    wxButton* GetLoadButton() const { return loadButton; }
    wxButton* GetRemoveButton() const { return removeButton; }
    wxStaticText* GetNotice() const { return notice; }

private:
    void OnLoad(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    // A typed path, once its typing ends: a file that is not there is told and
    // changes nothing.
    void TakeTyped();
    void ShowStoredPath();
    // Stores the file in the light; when the light cannot load it, the file
    // stored before is put back, so a bad file costs the light nothing.
    bool TryFile(const wxString& path);
    wxString StoredPath() const;
    void SetNotice(const wxString& text);

    reference_pointer<orvelle::iface::ILight> light;
    orvelle::iface::ISketchupContext* context = nullptr;
    wxTextCtrl* pathField;
    std::unique_ptr<EditEnd> typing;
    wxButton* loadButton;
    wxButton* removeButton;
    wxStaticText* notice;
};
