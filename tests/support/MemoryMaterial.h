/*
 * Fakes a material and its channels in memory for tests of the material builder. The test sets
 * public fields (type, per-parameter floats, flags and texts, library indices, channel colour,
 * alpha and texture), and the overrides answer them back. Float and flag parameters start from the
 * interface's own defaults. Setters of type, floats and flags mark the material modified; the
 * string, library and channel setters do not. CreateBlank hands out another fake only when the
 * test chose a type for it.
 */
#pragma once
// A material held in memory, so a test sets exactly the type, channels and
// parameters the builder reads.

#include "MaterialContract.h"
#include "dataChannel.h"
#include "theaMaterial.h"

#include <array>
#include <map>
#include <string>

namespace orvelle::testkit {

class MemoryChannel : public orvelle::data::dataChannel {
public:
    using dataChannel::dataChannel;

    int dataType = 0;
    bool hasColor = true; // false: reports no colour, the caller's start stays
    float rgb[3] = {0.5f, 0.5f, 0.5f};
    float alpha = 1.f;
    std::wstring texture;

    // Textured with that file.
    void Texture(const std::wstring& file) {
        texture = file;
        dataType = orvelle::iface::DataTextured;
    }
    void Color(float red, float green, float blue) { rgb[0] = red, rgb[1] = green, rgb[2] = blue; }

    int GetDataType() override { return dataType; }
    void SetDataType(int bits) override { dataType = bits; }
    // When hasColor is false, the caller's outputs are left untouched.
    void GetColor(float* red, float* green, float* blue) override {
        if (!hasColor) return;
        *red = rgb[0], *green = rgb[1], *blue = rgb[2];
    }
    void SetColor(float red, float green, float blue) override { Color(red, green, blue); }
    float GetAlpha() override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    void GetTexture(wchar_t* buffer, int length) override {
        // Copies at most length - 1 characters and terminates; e.g. length 4 with L"abcdef" gives
        // L"abc"; length 0 writes nothing.
        if (length > 0) buffer[texture.copy(buffer, static_cast<std::size_t>(length - 1))] = L'\0';
    }
    void SetTexture(const wchar_t* path) override { texture = path; }
    std::wstring GetTextureString() override { return texture; }
};

class MemoryMaterial : public orvelle::thea::theaMaterial {
    template <class T>
    static std::array<T, orvelle::iface::MaterialParameterCount> EveryDefault(T (*read)(int)) {
        std::array<T, orvelle::iface::MaterialParameterCount> values{};
        for (int p = 0; p < orvelle::iface::MaterialParameterCount; ++p) values[static_cast<std::size_t>(p)] = read(p);
        return values;
    }

public:
    // Within this constructor body the dynamic type is already MemoryMaterial, so a virtual
    // CreateChannel call from CreateChannels reaches the override below.
    MemoryMaterial() { CreateChannels(); }

    int type = orvelle::iface::TypeMatte;
    std::array<float, orvelle::iface::MaterialParameterCount> floats = EveryDefault(orvelle::iface::FloatDefault);
    std::array<bool, orvelle::iface::MaterialParameterCount> flags = EveryDefault(orvelle::iface::FlagDefault);
    std::map<int, std::wstring> texts;
    int libraryIndex = -1, materialIndex = -1;
    // CreateBlank answers a fresh fake of this type; -2 answers null.
    int blankType = -2;
    int blanksMade = 0;

    // The cast holds for channels made by this class's CreateChannel.
    MemoryChannel& Channel(int id) { return *static_cast<MemoryChannel*>(GetChannel(id)); }
    void Library(orvelle::iface::ILibrary* library) { library_ = library; }

    void GetName(wchar_t* buffer, int length) override {
        if (length > 0) buffer[0] = L'\0';
    }
    bool IsDefault() override { return false; }
    void SetType(int value) override { type = value, modified_ = true; }
    int GetType() override { return type; }
    void Reset() override {}
    // at() throws std::out_of_range for a parameter outside the array.
    float GetFloatParameter(int parameter) override { return floats.at(static_cast<std::size_t>(parameter)); }
    void SetFloatParameter(int parameter, float value) override {
        floats.at(static_cast<std::size_t>(parameter)) = value, modified_ = true;
    }
    bool GetBoolParameter(int parameter) override { return flags.at(static_cast<std::size_t>(parameter)); }
    void SetBoolParameter(int parameter, bool value) override {
        flags.at(static_cast<std::size_t>(parameter)) = value, modified_ = true;
    }
    // operator[] inserts an empty text for an unset parameter and answers it.
    std::wstring GetStringParameter(int parameter) override { return texts[parameter]; }
    void SetStringParameter(int parameter, const wchar_t* value) override { texts[parameter] = value; }
    bool GetMatChanged() override { return false; }
    void SetMatChanged(bool) override {}
    orvelle::iface::IDictionary* GetAttributeDictionary() override { return nullptr; }
    std::wstring GetLibraryName() override { return {}; }
    std::wstring GetLibraryMaterialName() override { return {}; }
    orvelle::iface::IChannel* CreateChannel(int id) override { return new MemoryChannel(id); }
    void SetLibraryNames(std::wstring, std::wstring) override {}
    // Both outputs are written; -1 until SetLibraryIndex or the test changes them.
    void GetLibraryIndex(int* library, int* material) override { *library = libraryIndex, *material = materialIndex; }
    void SetLibraryIndex(int library, int material) override { libraryIndex = library, materialIndex = material; }
    bool IsInModel() override { return true; }

    orvelle::thea::theaMaterial* CreateBlank() override {
        // blankType -2 means no blank; blanksMade counts only the blanks actually made.
        if (blankType == -2) return nullptr;
        ++blanksMade;
        auto* blank = new MemoryMaterial;
        blank->type = blankType;
        return blank;
    }
    // Answers the file as given, so tests see their paths unchanged.
    std::wstring ResolvePath(std::wstring file) override { return file; }
};

} // namespace orvelle::testkit
