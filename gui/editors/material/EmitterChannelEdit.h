#pragma once
// The emitter panel: how an emitting material emits (normally, as a fake
// emitter, invisibly or from IES data), its power and its IES file. It has no
// channel of its own; its chain only mirrors the colour panel's lock.

#include "ovPanel.h"

#include <wx/bitmap.h>

class CategoryFilePicker;
class ExpandedComboBox;
class ImageCarousel;
class Spinner;
class wxStaticText;

class EmitterChannelEdit : public ovPanel {
public:
    enum Style { Normal = 0, Fake = 1, Invisible = 2, Ies = 3 };

    explicit EmitterChannelEdit(wxWindow* parent);

    // Builds the row; the owner calls it once, after construction.
    virtual void CreateControls();
    virtual void OnChannelChanged() {}
    // Shows the chain or the broken chain; reports nothing.
    virtual void OnLockChanged();
    // Shows the style's picture, enables the IES picker only for IES, and
    // reports the style.
    virtual void OnStyleChanged();
    virtual void OnIesChanged();
    virtual void OnPowerChanged();

    // Each setter does nothing for the value shown and otherwise reports it.
    bool IsLocked() const { return locked; }
    void SetLocked(bool lock);
    int GetStyle() const;
    void SetStyle(int style);
    float GetPower() const;
    void SetPower(float power);
    wxString GetIesPath() const;
    void SetIesPath(const wxString& path);

    ImageCarousel* GetLockImage() const { return lockImage; }
    ImageCarousel* GetStyleImage() const { return styleImage; }
    ExpandedComboBox* GetStyleList() const { return styleList; }
    Spinner* GetPowerSpinner() const { return powerSpinner; }
    CategoryFilePicker* GetIesPicker() const { return iesPicker; }

private:
    wxBitmap chainBitmap;
    wxBitmap brokenChainBitmap;
    wxBitmap styleBitmaps[4];

    ImageCarousel* lockImage = nullptr;
    ImageCarousel* styleImage = nullptr;
    wxStaticText* caption = nullptr;
    ExpandedComboBox* styleList = nullptr;
    Spinner* powerSpinner = nullptr;
    CategoryFilePicker* iesPicker = nullptr;
    bool locked = true;
};
