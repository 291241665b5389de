#pragma once
// A material template: a named recipe of a material type, channel colours (or
// links to the host material's own colour and texture) and property values,
// read from one element of the templates file and written into a material on
// request.

#include "reference_data.h"

#include <wx/string.h>

#include <map>

class wxXmlNode;

namespace orvelle::iface {
class ITemplateMaterial;
}

// What one template does to one channel.
class ChannelTemplate : public reference_data {
public:
    void Read(wxXmlNode* node);

    int channel = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1.0f;
    bool use_su = false;
    bool hasColour = false;
    bool hasAlpha = false;
};

class MaterialTemplate : public reference_data {
public:
    int GetType() const { return type; }
    const wxString& GetCategory() const { return category; }
    const wxString& GetName() const { return name; }
    const wxString& GetDescription() const { return description; }
    const wxString& GetAlias() const { return alias; }
    const std::map<int, reference_pointer<ChannelTemplate>>& GetChannels() const { return channels; }
    const std::map<int, float>& GetFloats() const { return floats; }
    const std::map<int, bool>& GetBooleans() const { return booleans; }

    // The attributes, then the "channel" and "misc" children.
    void Read(wxXmlNode* node);
    void ReadAttributes(wxXmlNode* node);
    void ReadMisc(wxXmlNode* node);

    // Writes the channels, properties and the template's names into the
    // material; the caller has set the material's type already.
    void ApplyTo(orvelle::iface::ITemplateMaterial* material) const;

private:
    std::map<int, bool> booleans;
    std::map<int, float> floats;
    std::map<int, reference_pointer<ChannelTemplate>> channels;
    int type = 0;
    wxString category = "Misc";
    wxString name = "Untitled";
    wxString description;
    wxString alias;
};
