/*
 * Compares the material editor's panels with the material the model holds under the same name, and
 * collects one text line for each field that disagrees. WhereEditorDiffersFromModel fetches the
 * material again by name through the context's scene iterator. From the material's type it picks
 * the channel each panel should edit, using ColourChannelOf and ReflectionChannelOf. It passes
 * each panel and channel pair to CompareChannel, and then checks the loose fields. Every check
 * writes into one Differences object, whose text is the result.
 */
#include "EditorShowsModel.h"

#include "AlphaChannelEdit.h"
#include "BaseChannelEdit.h"
#include "BumpChannelEdit.h"
#include "ColorChannelEdit.h"
#include "EditorColours.h"
#include "EmitterChannelEdit.h"
#include "IChannel.h"
#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "ITemplateMaterial.h"
#include "MaterialBase.h"
#include "MaterialChannelEdit.h"
#include "MaterialMisc.h"
#include "RenderNumbers.h"

#include <wx/string.h>

#include <cmath>
#include <sstream>

namespace orvelle::testkit {
namespace {

using namespace orvelle::iface;

// The channel the colour panel edits for a material type, as the user's guide tells it.
int ColourChannelOf(int type) {
    // Any type not listed here falls to the diffuse channel. For example, TypeEmitter gives
    // ChannelRadiance, and an ordinary type gives ChannelDiffuse.
    switch (type) {
    case TypeDielectricGlass:
        return ChannelRefraction;
    case TypeFrostedGlass:
        return ChannelTransmittance;
    case TypeThinGlass:
        return ChannelReflection;
    case TypeEmitter:
        return ChannelRadiance;
    default:
        return ChannelDiffuse;
    }
}

// The reflection panel's channel, or -1 when the type hides the panel.
int ReflectionChannelOf(int type) {
    // The -1 is a sentinel that the caller tests with >= 0, both to decide whether the panel must
    // be shown and whether to compare its channel.
    switch (type) {
    case TypeDielectricGlass:
    case TypeFrostedGlass:
        return ChannelReflection;
    case TypeThinGlass:
    case TypeEmitter:
        return -1;
    default:
        return ChannelSpecular;
    }
}

// The last of the 1024 wide characters is forced to the terminator, so a channel that fills the
// whole buffer still yields a terminated string, cut to 1023 characters.
wxString TextureOf(IChannel* channel) {
    wchar_t buffer[1024] = {};
    channel->GetTexture(buffer, 1024);
    buffer[1023] = L'\0';
    return wxString(buffer);
}

// Gathers mismatch lines in a stream, so Text() is empty when every check passed.
class Differences {
public:
    template <class Shown, class Held>
    void Compare(const std::string& field, const Shown& shown, const Held& held) {
        // Both sides need operator== between them and stream output, because a mismatch prints
        // each as it is.
        if (shown == held) return;
        out_ << field << " shows " << shown << ", the model holds " << held << "\n";
    }
    void Near(const std::string& field, float shown, float held) {
        // Uses an absolute tolerance of 0.01. Shown 50.004 against held 50.0 passes; 0.5 against
        // 0.52 is reported.
        if (std::abs(shown - held) < 0.01f) return;
        out_ << field << " shows " << shown << ", the model holds " << held << "\n";
    }
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// Colours become CSS-style strings so that two colours compare as text and print readably in a
// mismatch line.
std::string Named(const wxColour& colour) {
    return colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

void CompareChannel(Differences& differences, const std::string& name, const BaseChannelEdit& panel,
                    ITemplateMaterial& material, int channelId) {
    // The panel's channel id is checked before the lookup. If the material has no such channel,
    // only this id line can be reported for the panel.
    differences.Compare(name + "'s channel", panel.GetChannelId(), channelId);
    const reference_pointer<IChannel> channel(material.GetChannel(channelId));
    if (!channel) return;
    differences.Compare(name + "'s lock", panel.IsLocked(), channel->IsLinked());
    differences.Compare(name + "'s style (textured)", panel.IsTextured(), channel->IsTextured());
    differences.Compare(name + "'s picture", panel.GetTexturePath().utf8_string(),
                        TextureOf(channel.get()).utf8_string());
    // Only a panel that is a ColorChannelEdit has a colour to compare; other panels are checked
    // for lock, style and picture alone.
    if (const auto* colour = dynamic_cast<const ColorChannelEdit*>(&panel)) {
        float red = 0, green = 0, blue = 0;
        channel->GetColor(&red, &green, &blue);
        differences.Compare(name + "'s colour", Named(colour->GetColour()),
                            Named(ColourFromChannels(red, green, blue)));
    }
}

} // namespace

std::string WhereEditorDiffersFromModel(const MaterialBase& editor) {
    // Returns the same empty text as "no differences" when nothing is shown or there is no
    // context.
    if (!editor.ShowsMaterial() || !editor.GetContext()) return {};
    wchar_t name[1024] = {};
    editor.GetMaterial()->GetName(name, 1024);
    name[1023] = L'\0';
    const reference_pointer<ITemplateMaterial> material(editor.GetContext()->GetSceneIterator()->FindMaterial(name));
    // A missing material ends the check here with this single line, and no field is compared.
    if (!material) return "the model holds no material \"" + wxString(name).utf8_string() + "\"\n";
    Differences differences;
    const int type = material->GetType();
    differences.Compare("the editor's type", editor.GetRememberedType(), type);
    const MaterialChannelEdit& page = *editor.GetChannelPanel();
    const int colourChannel = ColourChannelOf(type);
    CompareChannel(differences, "the colour panel", *page.GetColorPanel(), *material, colourChannel);
    const int reflectionChannel = ReflectionChannelOf(type);
    // The panel must be visible exactly when the type has a reflection channel. For example,
    // TypeThinGlass gives -1, so the panel must be hidden and its channel is not compared.
    differences.Compare("the reflection panel shown", page.GetReflectionPanel()->IsShown(), reflectionChannel >= 0);
    if (reflectionChannel >= 0)
        CompareChannel(differences, "the reflection panel", *page.GetReflectionPanel(), *material, reflectionChannel);
    CompareChannel(differences, "the bump panel", *page.GetBumpPanel(), *material, ChannelBump);
    // Alpha comes from the colour channel and is scaled by 100: a model alpha of 0.5 must show as
    // 50, within 0.01. It is skipped when that channel is absent.
    if (const reference_pointer<IChannel> colour{material->GetChannel(colourChannel)})
        differences.Near("the alpha", page.GetAlphaPanel()->GetAlpha(), colour->GetAlpha() * 100.0f);
    differences.Near("the bump size", page.GetBumpPanel()->GetBumpSize(), material->GetFloatParameter(ParamBump));
    // The emitter panel must be shown only for TypeEmitter. Its power is still compared below
    // whether the panel is shown or not.
    differences.Compare("the emitter panel shown", page.GetEmitterPanel()->IsShown(), type == TypeEmitter);
    differences.Near("the emitter power", page.GetEmitterPanel()->GetPower(),
                     material->GetFloatParameter(ParamEmitterPower));
    differences.Near("the index of refraction", page.GetMiscPanel()->GetIor(), material->GetFloatParameter(ParamIor));
    return differences.Text();
}

} // namespace orvelle::testkit
