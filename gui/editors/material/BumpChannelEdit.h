#pragma once
// The bump panel: the channel row for the bump texture, with the bump's size
// and its direction, which belong to the material, not to the channel.

#include "BaseChannelEdit.h"

class Spinner;
class wxCheckBox;

class BumpChannelEdit : public BaseChannelEdit {
public:
    explicit BumpChannelEdit(wxWindow* parent) : BaseChannelEdit(parent) {}

    // Builds the row and starts with size 1 and "Invert" clear.
    void CreateControls() override;
    // Size and "Invert" are usable only with a texture.
    void OnStyleChanged() override;
    void SetHelpTexts() override;
    wxString GetChannelLabel() const override;
    void AddStyleImages() override;
    void CreateValueControls(wxSizer* column) override;
    wxString GetStyleName(int style) const override;

    virtual void OnBumpSizeChanged();
    virtual void OnInvertChanged();

    float GetBumpSize() const;
    // The spinner announces the new value itself and this reports it again.
    void SetBumpSize(float size);
    bool IsInverted() const;
    void SetInverted(bool inverted);

    Spinner* GetSizeSpinner() const { return sizeSpinner; }
    wxCheckBox* GetInvertBox() const { return invertBox; }

private:
    Spinner* sizeSpinner = nullptr;
    wxCheckBox* invertBox = nullptr;
};
