#pragma once
// The alpha panel: the material's opacity in percent, kept in the alpha of the
// colour panel's channel. Its chain only mirrors the colour panel's lock.

#include "ovPanel.h"

#include <wx/bitmap.h>

class ImageCarousel;
class Spinner;

class AlphaChannelEdit : public ovPanel {
public:
    explicit AlphaChannelEdit(wxWindow* parent);

    // Builds the row; the owner calls it once, after construction.
    virtual void CreateControls();
    // Shows the chain or the broken chain; reports nothing.
    virtual void OnLockChanged();
    virtual void OnAlphaChanged();

    bool IsLocked() const { return locked; }
    void SetLocked(bool lock);
    // Percent, 0 to 100.
    float GetAlpha() const;
    // The spinner clamps and announces the value itself, and this reports it
    // again; the value shown does nothing.
    void SetAlpha(float percent);

    ImageCarousel* GetLockImage() const { return lockImage; }
    Spinner* GetAlphaSpinner() const { return alphaSpinner; }

private:
    wxBitmap chainBitmap;
    wxBitmap brokenChainBitmap;
    wxBitmap alphaBitmap;

    ImageCarousel* lockImage = nullptr;
    ImageCarousel* alphaImage = nullptr;
    Spinner* alphaSpinner = nullptr;
    bool locked = true;
};
