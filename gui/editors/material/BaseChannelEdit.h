#pragma once
// The common row of the material editor's channel panels: a lock to the host
// material, a style (plain value or texture) with its picture, the channel's
// caption and a texture file. The panel only shows values; every change,
// whether the user's or a setter's, is reported with an editor event, and the
// panel's owner writes the material.

#include "ovPanel.h"

#include <wx/bitmap.h>

class CategoryFilePicker;
class ExpandedComboBox;
class ImageCarousel;
class wxBitmapButton;
class wxBoxSizer;
class wxSizer;
class wxStaticText;

class BaseChannelEdit : public ovPanel {
public:
    // Style 0 is the plain value, style 1 the texture.
    enum { PlainStyle = 0, TextureStyle = 1 };

    explicit BaseChannelEdit(wxWindow* parent);

    // Builds the row; the owner calls it once, after construction.
    virtual void CreateControls();
    virtual void OnChannelChanged() {}
    // Shows the chain or the broken chain, then reports the lock.
    virtual void OnLockChanged();
    // Shows the style's picture and enables the texture picker only for the
    // texture style, then reports the style. Subclasses first switch their
    // value controls and then call this.
    virtual void OnStyleChanged();
    virtual void OnTextureChanged();
    virtual void SetHelpTexts() = 0;
    virtual wxString GetChannelLabel() const = 0;
    virtual void AddStyleImages() = 0;
    virtual void CreateValueControls(wxSizer* column) = 0;
    virtual wxString GetStyleName(int style) const;

    // Each setter does nothing when the value is already shown; otherwise it
    // shows the value and calls the matching hook, so a value set by code is
    // reported like the user's change.
    int GetChannelId() const { return channelId; }
    void SetChannelId(int id);
    bool IsLocked() const { return locked; }
    void SetLocked(bool lock);
    bool IsTextured() const;
    void SetTextured(bool textured);
    wxString GetTexturePath() const;
    void SetTexturePath(const wxString& path);

    wxBitmapButton* GetLockButton() const { return lockButton; }
    ImageCarousel* GetStyleImage() const { return styleImage; }
    wxStaticText* GetCaption() const { return caption; }
    ExpandedComboBox* GetStyleList() const { return styleList; }
    CategoryFilePicker* GetTexturePicker() const { return texturePicker; }

    // The texture picker's filter, also used by the owner's own file dialog.
    static wxString TextureWildcard();

protected:
    void OnLockButton();

    wxBitmap chainBitmap;
    wxBitmap brokenChainBitmap;
    wxBitmap textureBitmap;
    wxBitmap noTextureBitmap;
    wxBitmap paintbrushBitmap;

    wxBitmapButton* lockButton = nullptr;
    ImageCarousel* styleImage = nullptr;
    wxStaticText* caption = nullptr;
    ExpandedComboBox* styleList = nullptr;
    CategoryFilePicker* texturePicker = nullptr;

private:
    int channelId = 0;
    bool locked = true;
};
