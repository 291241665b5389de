/*
 * Holds a material snapshot in memory: floats, flags and texts in per-parameter arrays, plus the
 * name, library names and indices, texture size and channels. Every parameter access is guarded by
 * its kind, so a read of the wrong kind gives 0, false or empty and a write of the wrong kind is
 * dropped. CopyFrom fills a snapshot from any theaMaterial through its public getters, and
 * CreateBlank makes a new one that shares this library.
 */
#include "theaThinMaterial.h"

#include "MaterialContract.h"
#include "StringUtils.h"
#include "theaThinChannel.h"

namespace orvelle::thea {

namespace {

using namespace iface;

constexpr int NameBufferLength = 1024;

} // namespace

// A blank snapshot answers what a host material that stores nothing answers.
theaThinMaterial::theaThinMaterial(iface::ILibrary* library) {
    // Every slot of all three arrays gets its default, even the slots of another kind, which the
    // guarded accessors never reach.
    for (int p = 0; p < MaterialParameterCount; ++p) {
        const auto at = static_cast<std::size_t>(p);
        floats_[at] = FloatDefault(p);
        flags_[at] = FlagDefault(p);
        texts_[at] = TextDefault(p);
    }
    CreateChannels();
    AttachLibrary(library);
}

void theaThinMaterial::GetName(wchar_t* buffer, int length) {
    CopyToWideBuffer(name_, buffer, length);
}

float theaThinMaterial::GetFloatParameter(int parameter) {
    // Example: asking a flag parameter for a float answers 0, whatever the flag holds.
    return IsParameterOfKind(parameter, ParameterKind::Float) ? floats_[static_cast<std::size_t>(parameter)] : 0.f;
}

void theaThinMaterial::SetFloatParameter(int parameter, float value) {
    if (IsParameterOfKind(parameter, ParameterKind::Float)) floats_[static_cast<std::size_t>(parameter)] = value;
}

bool theaThinMaterial::GetBoolParameter(int parameter) {
    return IsParameterOfKind(parameter, ParameterKind::Flag) && flags_[static_cast<std::size_t>(parameter)];
}

void theaThinMaterial::SetBoolParameter(int parameter, bool value) {
    if (IsParameterOfKind(parameter, ParameterKind::Flag)) flags_[static_cast<std::size_t>(parameter)] = value;
}

std::wstring theaThinMaterial::GetStringParameter(int parameter) {
    return IsParameterOfKind(parameter, ParameterKind::Text) ? texts_[static_cast<std::size_t>(parameter)]
                                                             : std::wstring();
}

void theaThinMaterial::SetStringParameter(int parameter, const wchar_t* value) {
    if (IsParameterOfKind(parameter, ParameterKind::Text))
        texts_[static_cast<std::size_t>(parameter)] = value ? value : L"";
}

iface::IChannel* theaThinMaterial::CreateChannel(int id) {
    return new theaThinChannel(id);
}

void theaThinMaterial::SetLibraryNames(std::wstring library, std::wstring material) {
    libraryName_ = std::move(library);
    libraryMaterialName_ = std::move(material);
}

void theaThinMaterial::GetLibraryIndex(int* library, int* material) {
    if (library) *library = libraryIndex_;
    if (material) *material = libraryMaterialIndex_;
}

void theaThinMaterial::SetLibraryIndex(int library, int material) {
    libraryIndex_ = library;
    libraryMaterialIndex_ = material;
}

void theaThinMaterial::GetTextureSize(float* width, float* height) {
    if (width) *width = textureWidth_;
    if (height) *height = textureHeight_;
}

theaMaterial* theaThinMaterial::CreateBlank() {
    return new theaThinMaterial(library_.get());
}

void theaThinMaterial::CopyFrom(theaMaterial* source) {
    // The name goes through a zeroed buffer, so a source that writes nothing leaves the snapshot's
    // name empty.
    wchar_t name[NameBufferLength] = {};
    source->GetName(name, NameBufferLength);
    name_ = name;
    type_ = source->GetType();
    for (int p = 0; p < MaterialParameterCount; ++p) {
        if (IsParameterOfKind(p, ParameterKind::Float)) SetFloatParameter(p, source->GetFloatParameter(p));
        if (IsParameterOfKind(p, ParameterKind::Flag)) SetBoolParameter(p, source->GetBoolParameter(p));
        // Texts are stored directly rather than through SetStringParameter, since the kind is
        // already checked and the value is already a wide string.
        if (IsParameterOfKind(p, ParameterKind::Text))
            texts_[static_cast<std::size_t>(p)] = source->GetStringParameter(p);
    }
    // The snapshot keeps the IES file as found beside the model, not as stored.
    texts_[ParamIesFile] = source->ResolvePath(texts_[ParamIesFile]);
    SetLibraryNames(source->GetLibraryName(), source->GetLibraryMaterialName());
    source->GetLibraryMaterial(&libraryIndex_, &libraryMaterialIndex_);
    source->GetTextureSize(&textureWidth_, &textureHeight_);
    SetMatChanged(source->GetMatChanged());
    isDefault_ = source->IsDefault();
    for (int id = 0; id < ChannelCount; ++id) {
        iface::IChannel* from = source->GetChannel(id);
        iface::IChannel* to = GetChannel(id);
        // A channel missing on either side is skipped, which leaves the blank one as it was made.
        if (!from || !to) continue;
        to->SetDataType(from->GetDataType());
        float red = 0, green = 0, blue = 0;
        // The target's own color is read first, so any component that the source's GetColor leaves
        // unwritten keeps the snapshot's value instead of becoming 0.
        to->GetColor(&red, &green, &blue);
        from->GetColor(&red, &green, &blue);
        to->SetColor(red, green, blue);
        to->SetAlpha(from->GetAlpha());
        to->SetTexture(from->GetTextureString().c_str());
    }
}

} // namespace orvelle::thea
