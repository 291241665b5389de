#include "rubyChannel.h"

#include "ChannelOwner.h"
#include "Dictionary.h"
#include "GuiEntry.h"
#include "MaterialContract.h"
#include "ResourceCollection.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "StringUtils.h"
#include "Win32Strings.h"

#include <algorithm>
#include <cmath>

namespace orvelle::ruby {

namespace {

constexpr int KnownBits = iface::DataTextured | iface::DataLinked;

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The host's colour components are bytes; a float component is cut to its byte.
int ToByte(float component) {
    return static_cast<int>(std::clamp(component, 0.f, 1.f) * 255.f);
}

std::wstring WithForwardSlashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

} // namespace

// ---- stored channel ----

rubyChannel::rubyChannel(ChannelOwner* material, int id, iface::IMarkList* owner)
    : dataChannel(id), Markable(owner), material_(material), name_(DictionaryName(id)) {}

bool rubyChannel::IsLive() const {
    return material_ && material_->IsLive();
}

iface::IChannel* rubyChannel::HostChannel() const {
    return material_ ? material_->SketchupChannel() : nullptr;
}

iface::IChannel* rubyChannel::LinkedHost() const {
    return (StoredDataType() & iface::DataLinked) ? HostChannel() : nullptr;
}

bool rubyChannel::HasStoredValues() const {
    if (!IsLive()) return false;
    SmartRubyPointer host(Values(), material_->HostMaterial());
    return !NIL_P(host.Call(dictionary_->id_attribute_dictionary, name_));
}

int rubyChannel::StoredDataType() const {
    int bits = 0;
    if (HasStoredValues() && material_->Settings().GetInt(name_, "datatype", bits)) return bits & KnownBits;
    // A diffuse channel never edited follows the host material's own colour and texture;
    // that is read so, not written, so that reading a material leaves the model as it was.
    return name_ == DictionaryName(iface::ChannelDiffuse) && IsLive() ? iface::DataLinked : 0;
}

int rubyChannel::GetDataType() {
    return FromGui(0, [&]() -> int {
        int bits = StoredDataType();
        iface::IChannel* host = HostChannel();
        return (bits & iface::DataLinked) && host ? host->GetDataType() : bits;
    });
}

void rubyChannel::SetDataType(int bits) {
    FromGui([&] {
        if ((bits & ~KnownBits) != 0 || !IsLive()) return;
        // Linking or unlinking changes only this channel; the host material keeps its texture.
        iface::IChannel* host = (bits & iface::DataLinked) ? LinkedHost() : nullptr;
        if (bits != StoredDataType()) material_->Settings().SetInt(name_, "datatype", bits);
        if (host) host->SetDataType(bits);
    });
}

void rubyChannel::ReadPackedColor(const std::string& packed, float& red, float& green, float& blue, float& alpha) {
    float values[4] = {0.f, 0.f, 0.f, 1.f};
    const std::vector<std::string> pieces = SplitString(packed, "|");
    for (std::size_t i = 0; i < 4 && i < pieces.size(); ++i) {
        float value = 0;
        if (ParseFloat(pieces[i], value) && std::isfinite(value)) values[i] = value;
    }
    red = values[0];
    green = values[1];
    blue = values[2];
    alpha = values[3];
}

bool rubyChannel::HasPackedColor() const {
    std::string packed;
    return HasStoredValues() && material_->Settings().GetString(name_, "color", packed);
}

// The older packed form gives way to the separate keys at the first write, all four of
// them, so that the alpha it held is kept.
void rubyChannel::WriteColor(float red, float green, float blue, float alpha) {
    const Dictionary& settings = material_->Settings();
    if (HasPackedColor()) {
        settings.DeleteKey(name_, "color");
        settings.SetFloat(name_, "alpha", alpha);
    }
    settings.SetFloat(name_, "red", red);
    settings.SetFloat(name_, "green", green);
    settings.SetFloat(name_, "blue", blue);
}

bool rubyChannel::StoredColor(float& red, float& green, float& blue, float& alpha) {
    if (!IsLive()) return false;
    red = green = blue = iface::ChannelDefaultComponent(GetChannelId());
    alpha = iface::ChannelDefaultAlpha;
    if (!HasStoredValues()) return true;
    const Dictionary& settings = material_->Settings();
    std::string packed;
    if (settings.GetString(name_, "color", packed)) {
        ReadPackedColor(packed, red, green, blue, alpha);
        return true;
    }
    settings.GetFloat(name_, "red", red);
    settings.GetFloat(name_, "green", green);
    settings.GetFloat(name_, "blue", blue);
    settings.GetFloat(name_, "alpha", alpha);
    return true;
}

void rubyChannel::GetColor(float* red, float* green, float* blue) {
    FromGui([&] {
        iface::IChannel* host = HostChannel();
        if ((StoredDataType() & iface::DataLinked) && host) return host->GetColor(red, green, blue);
        float r = 0, g = 0, b = 0, a = 1;
        if (!StoredColor(r, g, b, a)) return;
        if (red) *red = r;
        if (green) *green = g;
        if (blue) *blue = b;
    });
}

void rubyChannel::SetColor(float red, float green, float blue) {
    FromGui([&] {
        float r = 0, g = 0, b = 0, a = 1;
        if (!AllFinite({red, green, blue}) || !StoredColor(r, g, b, a)) return;
        if (r != red || g != green || b != blue) WriteColor(red, green, blue, a);
        if (iface::IChannel* host = LinkedHost()) host->SetColor(red, green, blue);
    });
}

float rubyChannel::GetAlpha() {
    return FromGui(1.f, [&]() -> float {
        iface::IChannel* host = HostChannel();
        if ((StoredDataType() & iface::DataLinked) && host) return host->GetAlpha();
        float r = 0, g = 0, b = 0, a = 1;
        StoredColor(r, g, b, a);
        return a;
    });
}

void rubyChannel::SetAlpha(float alpha) {
    FromGui([&] {
        float r = 0, g = 0, b = 0, a = 1;
        if (!std::isfinite(alpha) || !StoredColor(r, g, b, a)) return;
        if (a != alpha && HasPackedColor())
            WriteColor(r, g, b, alpha);
        else if (a != alpha)
            material_->Settings().SetFloat(name_, "alpha", alpha);
        if (iface::IChannel* host = LinkedHost()) host->SetAlpha(alpha);
    });
}

std::wstring rubyChannel::StoredTexture() const {
    std::wstring texture;
    if (HasStoredValues()) material_->Settings().GetWString(name_, "texture", texture);
    return texture;
}

std::wstring rubyChannel::GetTextureString() {
    return FromGui(std::wstring(), [&]() -> std::wstring {
        iface::IChannel* host = HostChannel();
        if ((StoredDataType() & iface::DataLinked) && host) return host->GetTextureString();
        return StoredTexture();
    });
}

void rubyChannel::GetTexture(wchar_t* buffer, int length) {
    FromGui([&] {
        // A linked channel shows the picture channel 8 shows, not the copy the engine reads.
        iface::IChannel* host = HostChannel();
        if ((StoredDataType() & iface::DataLinked) && host) return host->GetTexture(buffer, length);
        CopyToWideBuffer(StoredTexture(), buffer, length);
    });
}

void rubyChannel::SetTexture(const wchar_t* path) {
    FromGui([&] {
        const std::wstring texture = path ? path : L"";
        if (!IsLive()) return;
        if (texture != StoredTexture()) material_->Settings().SetWString(name_, "texture", texture);
        if (iface::IChannel* host = LinkedHost()) host->SetTexture(texture.c_str());
    });
}

void rubyChannel::DeleteAttributes() {
    if (material_) material_->DeleteDictionary(name_.c_str());
}

// ---- channel 8: the host material ----

rubySUChannel::rubySUChannel(ChannelOwner* material, iface::IMarkList* owner)
    : rubyChannel(material, iface::ChannelSketchup, owner) {}

VALUE rubySUChannel::Texture() const {
    if (!IsLive()) return Qnil;
    return RubyCall0(material_->HostMaterial(), dictionary_->id_texture);
}

int rubySUChannel::GetDataType() {
    return FromGui(
        0, [&]() -> int { return NIL_P(Texture()) ? iface::DataLinked : iface::DataLinked | iface::DataTextured; });
}

void rubySUChannel::SetDataType(int bits) {
    FromGui([&] {
        // Only taking the texture away is a change the host material can make.
        if (!IsLive() || (bits & iface::DataTextured) || bits == GetDataType()) return;
        SmartRubyPointer host(Values(), material_->HostMaterial());
        host.Call(dictionary_->id_texture_set, Qnil);
    });
}

void rubySUChannel::GetColor(float* red, float* green, float* blue) {
    FromGui([&] {
        if (!IsLive()) return;
        SmartRubyPointer color(Values(), RubyCall0(material_->HostMaterial(), dictionary_->id_color));
        if (NIL_P(color.Value())) return;
        double r = 0, g = 0, b = 0;
        if (!TryValueToDouble(color.Call(dictionary_->id_red), r) ||
            !TryValueToDouble(color.Call(dictionary_->id_green), g) ||
            !TryValueToDouble(color.Call(dictionary_->id_blue), b))
            return;
        if (red) *red = static_cast<float>(r / 255.0);
        if (green) *green = static_cast<float>(g / 255.0);
        if (blue) *blue = static_cast<float>(b / 255.0);
    });
}

void rubySUChannel::SetColor(float red, float green, float blue) {
    FromGui([&] {
        if (!IsLive() || !AllFinite({red, green, blue})) return;
        float r = -1, g = -1, b = -1;
        GetColor(&r, &g, &b);
        // Compared as the bytes the host keeps, so an unchanged colour is not written again.
        if (r >= 0 && ToByte(r) == ToByte(red) && ToByte(g) == ToByte(green) && ToByte(b) == ToByte(blue)) return;
        SmartRubyPointer colorClass(Values(), dictionary_->cls_Sketchup_Color);
        SmartRubyPointer color(Values(),
                               colorClass.Call(dictionary_->id_new, ToByte(red), ToByte(green), ToByte(blue)));
        SmartRubyPointer host(Values(), material_->HostMaterial());
        host.Call(dictionary_->id_color_set, color);
    });
}

float rubySUChannel::GetAlpha() {
    return FromGui(1.f, [&]() -> float {
        if (!IsLive()) return 1.f;
        double alpha = 1;
        if (!TryValueToDouble(RubyCall0(material_->HostMaterial(), dictionary_->id_alpha), alpha) ||
            !std::isfinite(alpha))
            return 1.f;
        return static_cast<float>(alpha);
    });
}

void rubySUChannel::SetAlpha(float alpha) {
    FromGui([&] {
        if (!IsLive() || !std::isfinite(alpha) || alpha == GetAlpha()) return;
        SmartRubyPointer host(Values(), material_->HostMaterial());
        host.Call(dictionary_->id_alpha_set, alpha);
    });
}

std::wstring rubySUChannel::GetTextureString() {
    return FromGui(std::wstring(), [&]() -> std::wstring {
        SmartRubyPointer texture(Values(), Texture());
        if (NIL_P(texture.Value())) return {};
        // The engine reads the picture the host keeps inside the model, written out once
        // per scene build into the GUI's temporary folder.
        SmartRubyPointer host(Values(), material_->HostMaterial());
        ResourceCollection* files = ResourceCollection::Instance();
        return files->ExportMaterialTexture(host.Value(), texture.Value(), files->GetTempFolder());
    });
}

std::wstring rubySUChannel::PictureFile() const {
    SmartRubyPointer texture(Values(), Texture());
    if (NIL_P(texture.Value())) return {};
    SmartRubyPointer file(Values(), texture.Call(dictionary_->id_filename));
    return IsRubyString(file.Value()) ? ToWide(RubyStringBytes(file.Value())) : std::wstring();
}

void rubySUChannel::GetTexture(wchar_t* buffer, int length) {
    // The editor shows the picture the user gave, as the model names it; the copy written
    // for the engine is named after whichever picture the material had when first written.
    CopyToWideBuffer(FromGui(std::wstring(), [&] { return PictureFile(); }), buffer, length);
}

void rubySUChannel::SetTexture(const wchar_t* path) {
    FromGui([&] {
        if (!IsLive()) return;
        const std::wstring wanted = WithForwardSlashes(path ? path : L"");
        // The picture it has already, named as the model names it or as the copy written
        // for the engine, is no change; the first is known without writing a copy.
        if (wanted == WithForwardSlashes(PictureFile()) || wanted == WithForwardSlashes(GetTextureString())) return;
        SmartRubyPointer host(Values(), material_->HostMaterial());
        // The new image keeps the old one's size in the model.
        double width = 10, height = 10;
        SmartRubyPointer texture(Values(), Texture());
        if (!NIL_P(texture.Value())) {
            TryValueToDouble(texture.Call(dictionary_->id_width), width);
            TryValueToDouble(texture.Call(dictionary_->id_height), height);
        }
        // An empty path takes the texture away rather than naming no file.
        if (wanted.empty())
            host.Call(dictionary_->id_texture_set, Qnil);
        else
            host.Call(dictionary_->id_texture_set, win32::WideCharToUtf8(wanted));
        texture = Texture();
        if (!NIL_P(texture.Value())) {
            SmartRubyPointer size(Values(), Protect([width, height] {
                                      return rb_ary_new_from_args(2, DBL2NUM(width), DBL2NUM(height));
                                  }));
            texture.Call(dictionary_->id_size_set, size);
        }
        material_->FlagChanged();
    });
}

} // namespace orvelle::ruby
