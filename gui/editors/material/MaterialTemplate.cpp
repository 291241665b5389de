/*
 * Reads a material template from XML and writes it into an ITemplateMaterial. Read takes the
 * element's attributes, then each "channel" child into a ChannelTemplate keyed by channel id and
 * each "misc" child into float and boolean maps keyed by property number, as listed in
 * kMiscAttributes. ApplyTo walks these in key order through ApplyChannel and the material's
 * parameter setters, then writes the alias, description and template name.
 */
#include "MaterialTemplate.h"

#include "IChannel.h"
#include "ITemplateMaterial.h"
#include "MaterialContract.h"
#include "ParseNumbers.h"

#include <wx/xml/xml.h>

#include <array>
#include <utility>

using namespace orvelle::iface;

namespace {

// The "misc" attributes and the properties they set.
struct MiscAttribute {
    const char* name;
    int property;
    // Chooses which map ReadMisc stores the value in and which parser reads it.
    bool boolean;
};
// Attributes of a misc element that are not in this table are ignored.
const std::array<MiscAttribute, 12> kMiscAttributes{{
    {"ior", ParamIor, false},
    {"shine", ParamShine, false},
    {"bump", ParamBump, false},
    {"smooth", ParamSmooth, false},
    {"weld", ParamWeld, true},
    {"invert_bump", ParamInvertBump, true},
    {"shadow", ParamShadow, true},
    {"emitter", ParamVisibleEmitter, true},
    {"wireframe", ParamUseWireframe, true},
    {"wireframe_size", ParamWireframeThickness, false},
    {"sss", ParamSssOpacity, false},
    {"power", ParamEmitterPower, false},
}};

// Text that is not a finite float gives 0, such as "abc" or "1e40"; text after a leading number is
// ignored, so "1.5mm" gives 1.5.
float NumberOf(const wxString& text) {
    double value = 0;
    ParseDouble(text, &value);
    return static_cast<float>(value);
}

// Case-insensitive: "True" is true, while "1" or "yes" is false.
bool BooleanOf(const wxString& text) {
    return text.Lower() == "true";
}

// Empty text counts as plain.
bool IsPlainAscii(const wxString& text) {
    for (wxUniChar c : text)
        if (c.GetValue() >= 128) return false;
    return true;
}

// The setters hold no reference; one is held here for the step, as for any
// object the material hands out.
using ChannelRef = reference_pointer<orvelle::iface::IChannel>;

void ApplyChannel(const ChannelTemplate& recipe, orvelle::iface::ITemplateMaterial* material) {
    const ChannelRef channel(material->GetChannel(recipe.channel));
    const ChannelRef sketchup(material->GetChannel(ChannelSketchup));
    if (!channel) return;
    // A linked channel takes its texturing from the SketchUp channel, and a template alpha goes to
    // that SketchUp channel rather than to this one.
    if (recipe.use_su) {
        const bool textured = sketchup && sketchup->IsTextured();
        channel->SetDataType(DataLinked | (textured ? DataTextured : 0));
        if (recipe.hasAlpha && sketchup) sketchup->SetAlpha(recipe.alpha);
    } else if (recipe.hasColour) {
        // The current alpha is read before the data type is reset and written back after the
        // colour, unless the template gives its own.
        const float alpha = recipe.hasAlpha ? recipe.alpha : channel->GetAlpha();
        channel->SetDataType(0);
        channel->SetColor(recipe.red, recipe.green, recipe.blue);
        channel->SetAlpha(alpha);
    }
}

} // namespace

void ChannelTemplate::Read(wxXmlNode* node) {
    wxString value;
    if (node->GetAttribute("type", &value)) channel = ChannelIdFromName(value.ToStdWstring());
    if (node->GetAttribute("use_su", &value)) use_su = BooleanOf(value);
    // Any of r, g or b marks the colour as given; a missing component keeps its value, so r="1"
    // alone yields (1, 0, 0).
    const std::array<std::pair<const char*, float*>, 3> components{{{"r", &red}, {"g", &green}, {"b", &blue}}};
    for (const auto& [key, target] : components) {
        if (!node->GetAttribute(key, &value)) continue;
        *target = NumberOf(value);
        hasColour = true;
    }
    if (node->GetAttribute("a", &value)) {
        alpha = NumberOf(value);
        hasAlpha = true;
    }
}

void MaterialTemplate::ReadAttributes(wxXmlNode* node) {
    wxString value;
    // Absent attributes leave the defaults, such as category "Misc" and name "Untitled".
    if (node->GetAttribute("type", &value)) type = MaterialTypeFromName(value.ToStdWstring());
    node->GetAttribute("category", &category);
    node->GetAttribute("name", &name);
    node->GetAttribute("description", &description);
    node->GetAttribute("alias", &alias);
}

void MaterialTemplate::ReadMisc(wxXmlNode* node) {
    wxString value;
    for (const MiscAttribute& attribute : kMiscAttributes) {
        if (!node->GetAttribute(attribute.name, &value)) continue;
        if (attribute.boolean)
            booleans[attribute.property] = BooleanOf(value);
        else
            floats[attribute.property] = NumberOf(value);
    }
}

void MaterialTemplate::Read(wxXmlNode* node) {
    ReadAttributes(node);
    // Non-element nodes and elements of other names are skipped; a later channel with the same id
    // replaces an earlier one, and a later misc element overwrites the values it repeats.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        if (child->GetName() == "channel") {
            reference_pointer<ChannelTemplate> recipe(new ChannelTemplate);
            recipe->Read(child);
            channels[recipe->channel] = recipe;
        } else if (child->GetName() == "misc") {
            ReadMisc(child);
        }
    }
}

void MaterialTemplate::ApplyTo(orvelle::iface::ITemplateMaterial* material) const {
    if (!material) return;
    // Channels are applied in ascending channel id, the map's order.
    for (const auto& [number, recipe] : channels) ApplyChannel(*recipe, material);
    // Ascending property numbers: the numeric ones first, then the flags.
    for (const auto& [property, value] : floats) material->SetFloatParameter(property, value);
    for (const auto& [property, value] : booleans) material->SetBoolParameter(property, value);
    // The alias is written even when empty, and ParamCustom is cleared.
    material->SetStringParameter(ParamAlias, alias.wc_str());
    material->SetBoolParameter(ParamCustom, false);
    // The description falls back from the alias to a plain-ASCII category to "Unknown"; no alias
    // and category "Metal" give "Metal".
    wxString kind = "Unknown";
    if (!alias.empty())
        kind = alias;
    else if (IsPlainAscii(category))
        kind = category;
    material->SetStringParameter(ParamDescription, kind.wc_str());
    // A name with any non-ASCII character is written as "Custom".
    const wxString recipeName = IsPlainAscii(name) ? name : wxString("Custom");
    material->SetStringParameter(ParamTemplate, recipeName.wc_str());
}
