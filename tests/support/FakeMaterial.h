/*
 * An in-memory material with ten channels, all writing to the material's one log. Each setter
 * appends a line to that log before storing its value, and each getter returns what was stored or
 * a default. Tests inspect the public fields and the log directly.
 */
#pragma once
// A material of the editor's tests: every value in memory, defaults as the
// extension answers them, and a log of the writes in order.

#include "IApply.h"
#include "IChannel.h"
#include "ITemplateMaterial.h"

#include <array>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace orvelle::testkit {

// Holds a reference to the owning material's log vector, so it must not outlive that vector.
class FakeChannel : public orvelle::iface::IChannel {
public:
    FakeChannel(int id, std::vector<std::string>& log) : id(id), log(log) {}
    int GetChannelId() override { return id; }
    int GetDataType() override { return dataType; }
    void SetDataType(int bits) override {
        // For example, SetDataType(3) on channel 2 logs "channel 2 datatype 3".
        log.push_back("channel " + std::to_string(id) + " datatype " + std::to_string(bits));
        dataType = bits;
    }
    void GetColor(float* r, float* g, float* b) override {
        *r = rgb[0];
        *g = rgb[1];
        *b = rgb[2];
    }
    void SetColor(float r, float g, float b) override {
        log.push_back("channel " + std::to_string(id) + " color");
        rgb = {r, g, b};
    }
    float GetAlpha() override { return alpha; }
    void SetAlpha(float value) override {
        log.push_back("channel " + std::to_string(id) + " alpha");
        alpha = value;
    }
    bool HasOwnValue() override { return false; }
    // The texture always reads back as empty, and SetTexture discards what it is given.
    void GetTexture(wchar_t* buffer, int length) override { std::wcsncpy(buffer, L"", static_cast<size_t>(length)); }
    void SetTexture(const wchar_t*) override {}
    // Bit 0 of the data type marks a textured channel and bit 1 a linked one, so a data type of 3
    // is both.
    bool IsTextured() override { return (dataType & 1) != 0; }
    bool IsLinked() override { return (dataType & 2) != 0; }
    void CopyTo(orvelle::iface::IChannel*) override {}
    std::wstring GetTextureString() override { return {}; }

    int id;
    int dataType = 0;
    std::array<float, 3> rgb{0, 0, 0};
    float alpha = 1.0f;
    std::vector<std::string>& log;
};

class FakeMaterial : public orvelle::iface::ITemplateMaterial, public orvelle::iface::IApply {
public:
    explicit FakeMaterial(std::wstring name = L"Brick") : name(std::move(name)) {
        // Makes channels with ids 0 to 9 and takes one reference on each; the destructor releases
        // those references.
        for (int id = 0; id < 10; ++id) channels.push_back(new FakeChannel(id, log));
        for (FakeChannel* channel : channels) channel->AddReference();
    }
    ~FakeMaterial() override {
        for (FakeChannel* channel : channels) channel->ReleaseReference();
    }

    void GetName(wchar_t* buffer, int length) override {
        // Copies at most length - 1 characters and then terminates, so length must be at least 1.
        std::wcsncpy(buffer, name.c_str(), static_cast<size_t>(length - 1));
        buffer[length - 1] = L'\0';
    }
    bool IsDefault() override { return false; }
    void SetType(int value) override {
        log.push_back("type " + std::to_string(value));
        type = value;
    }
    int GetType() override { return type; }
    void Reset() override {}
    orvelle::iface::IChannel* GetChannel(int id) override {
        // Any id outside 0 to 9 yields nullptr, unlike Channel() below, which does not check.
        return id >= 0 && id < 10 ? channels[static_cast<size_t>(id)] : nullptr;
    }
    // A parameter never set reads as 0. Lookup through count first keeps the read from inserting
    // into the map.
    float GetFloatParameter(int p) override { return floats.count(p) ? floats[p] : 0.f; }
    void SetFloatParameter(int p, float v) override {
        log.push_back("float " + std::to_string(p));
        floats[p] = v;
    }
    bool GetBoolParameter(int p) override { return flags.count(p) ? flags[p] : false; }
    void SetBoolParameter(int p, bool v) override {
        // For example, SetBoolParameter(4, true) logs "bool 4 true".
        log.push_back("bool " + std::to_string(p) + (v ? " true" : " false"));
        flags[p] = v;
    }
    std::wstring GetStringParameter(int p) override {
        if (texts.count(p)) return texts[p];
        // Parameters 15 and 16 have fixed defaults until they are set; every other unset string
        // parameter is empty.
        return p == 15 ? L"Generic" : p == 16 ? L"Custom" : L"";
    }
    void CopyStringParameter(int p, wchar_t* buffer, int length) override {
        std::wcsncpy(buffer, GetStringParameter(p).c_str(), static_cast<size_t>(length - 1));
        buffer[length - 1] = L'\0';
    }
    void SetStringParameter(int p, const wchar_t* v) override {
        log.push_back("string " + std::to_string(p));
        texts[p] = v;
    }
    orvelle::iface::ILibrary* GetLibrary() override { return nullptr; }
    void SetLibraryMaterial(int, int) override {}
    void GetLibraryMaterial(int* l, int* m) override { *l = *m = -1; }
    bool GetMatChanged() override { return false; }
    void SetMatChanged(bool) override {}
    orvelle::iface::IDictionary* GetAttributeDictionary() override { return nullptr; }
    std::wstring GetLibraryName() override { return {}; }
    std::wstring GetLibraryMaterialName() override { return {}; }
    // Equality is identity: only this very object counts as the same material.
    bool IsSameMaterial(orvelle::iface::ITemplateMaterial* other) override { return other == this; }
    orvelle::iface::IChannel* CreateChannel(int) override { return nullptr; }
    void SetLibraryNames(std::wstring, std::wstring) override {}
    void GetLibraryIndex(int* l, int* m) override { *l = *m = -1; }
    void SetLibraryIndex(int, int) override {}

    // The argument is ignored; only the applied flag records the call.
    void Apply(int) override { applied = true; }
    bool IsModified() override { return false; }

    // The id is not checked and must be 0 to 9.
    FakeChannel* Channel(int id) { return channels[static_cast<size_t>(id)]; }

    std::wstring name;
    int type = 0;
    std::map<int, float> floats;
    std::map<int, bool> flags;
    std::map<int, std::wstring> texts;
    bool applied = false;
    std::vector<std::string> log;
    std::vector<FakeChannel*> channels;
};

} // namespace orvelle::testkit
