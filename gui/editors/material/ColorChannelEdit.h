#pragma once
// The channel panels with a colour: the colour panel, on the material's main
// channel, and the reflection panel, which differs only in its texts.

#include "BaseChannelEdit.h"

#include <wx/colour.h>

class wxColourPickerCtrl;

class ColorChannelEdit : public BaseChannelEdit {
public:
    explicit ColorChannelEdit(wxWindow* parent) : BaseChannelEdit(parent) {}

    // Builds the row and starts on opaque white.
    void CreateControls() override;
    // The colour picker is usable only with the plain style.
    void OnStyleChanged() override;
    void SetHelpTexts() override;
    wxString GetChannelLabel() const override;
    void AddStyleImages() override;
    void CreateValueControls(wxSizer* column) override;

    virtual void OnColourChanged();

    wxColour GetColour() const;
    // Does nothing for the colour shown; otherwise shows it and reports it.
    void SetColour(const wxColour& colour);
    wxColourPickerCtrl* GetColourPicker() const { return colourPicker; }

protected:
    wxColourPickerCtrl* colourPicker = nullptr;
};

class ReflectionChannelEdit : public ColorChannelEdit {
public:
    explicit ReflectionChannelEdit(wxWindow* parent) : ColorChannelEdit(parent) {}

    void SetHelpTexts() override;
    wxString GetChannelLabel() const override;
};
