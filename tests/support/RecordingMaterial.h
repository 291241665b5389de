/*
 * Ten channels are made at construction, each holding one reference that the destructor drops, and
 * all of them write into the material's log by reference. A channel's link state is bit 1 (value
 * 2) of its own `bits`. While that bit is set, Source and LinkedHost both give channel 8, so reads
 * come from there and writes are repeated there. SetDataType never writes channel 8's `bits`, so
 * its type comes only from its texture. Parameters live in three maps keyed by parameter number.
 */
#pragma once
// A material and its ten channels in memory, as the editors see the model's: parameters answer the contract's
// defaults until written; a linked channel answers its data type, colour, alpha and texture from channel 8 (the
// host material), whose data type is 3 with a texture and 2 without, and whose texture goes when it is given a
// type without bit 1. Writing a linked channel writes channel 8 right after (a data type that links or unlinks it
// excepted), as the host material's channels do. Every write is logged in order, into the material's own log
// unless the test hands it one to share (the undo operation's, so each write shows inside its undo step).

#include "IApply.h"
#include "IChannel.h"
#include "ITemplateMaterial.h"
#include "MaterialContract.h"

#include <array>
#include <cwchar>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orvelle::testkit {

// Converts each wide character to char one by one, so only characters within char's range come
// through unchanged.
inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

class RecordingMaterial;

class RecordingChannel : public orvelle::iface::IChannel {
public:
    RecordingChannel(RecordingMaterial* owner, int id, std::vector<std::string>& log)
        : owner(owner), id(id), log(log) {}

    int GetChannelId() override { return id; }
    int GetDataType() override;
    void SetDataType(int value) override {
        Record("datatype", value);
        // Channel 8 keeps no bits: a value without bit 0 clears its texture, dropping its type
        // from 3 to 2, while a value with bit 0 changes nothing.
        if (id == 8) {
            if (!(value & 1)) texture.clear();
            return;
        }
        // LinkedHost reads the old bits before they change, so channel 8 is written only when the
        // channel was linked and stays linked. Setting 2 on an unlinked channel links it silently,
        // and 0 on a linked one unlinks it. With bits 2, SetDataType(3) logs "ch3 datatype 3" then
        // "ch8 datatype 3".
        RecordingChannel* host = (value & 2) ? LinkedHost() : nullptr;
        bits = value;
        if (host) host->SetDataType(value);
    }
    void GetColor(float* r, float* g, float* b) override {
        // While linked, the colour comes from channel 8, so it can differ from the channel's own
        // stored Colour().
        RecordingChannel* source = Source();
        *r = source->red;
        *g = source->green;
        *b = source->blue;
    }
    void SetColor(float r, float g, float b) override {
        std::ostringstream text;
        text << "ch" << id << " color " << r << " " << g << " " << b;
        log.push_back(text.str());
        red = r;
        green = g;
        blue = b;
        // Repeated after the channel's own store, so the log shows this channel's line before
        // channel 8's.
        if (RecordingChannel* host = LinkedHost()) host->SetColor(r, g, b);
    }
    float GetAlpha() override { return Source()->alpha; }
    void SetAlpha(float value) override {
        std::ostringstream text;
        text << "ch" << id << " alpha " << value;
        log.push_back(text.str());
        alpha = value;
        if (RecordingChannel* host = LinkedHost()) host->SetAlpha(value);
    }
    bool HasOwnValue() override { return false; }
    void GetTexture(wchar_t* buffer, int length) override {
        // A texture longer than length-1 characters is cut; a length of 4 gives its first three
        // characters.
        std::wcsncpy(buffer, Source()->texture.c_str(), length - 1);
        buffer[length - 1] = L'\0';
    }
    void SetTexture(const wchar_t* path) override {
        log.push_back("ch" + std::to_string(id) + " texture " + Narrow(path));
        texture = path;
        if (RecordingChannel* host = LinkedHost()) host->SetTexture(path);
    }
    // Goes through GetDataType, so a linked channel reports channel 8's texture state rather than
    // its own bits.
    bool IsTextured() override { return GetDataType() & 1; }
    bool IsLinked() override { return GetDataType() & 2; }
    void CopyTo(orvelle::iface::IChannel*) override {}
    std::wstring GetTextureString() override { return Source()->texture; }

    // The channel's own colour, as stored.
    std::array<float, 3> Colour() const { return {red, green, blue}; }

    // The stored values, as a test sets them up (no record).
    int bits = 0;
    float red = 0, green = 0, blue = 0, alpha = 1;
    std::wstring texture;

private:
    RecordingChannel* Source();
    RecordingChannel* LinkedHost();
    void Record(const char* what, int value) {
        log.push_back("ch" + std::to_string(id) + " " + what + " " + std::to_string(value));
    }

    RecordingMaterial* owner;
    int id;
    std::vector<std::string>& log;
};

class RecordingMaterial : public orvelle::iface::ITemplateMaterial, public orvelle::iface::IApply {
public:
    // Not delegating: naming a member before the object's constructor has begun is undefined.
    explicit RecordingMaterial(std::wstring name = L"Brick") : name(std::move(name)), log(own) { MakeChannels(); }
    // The channels keep `log` by reference, so the vector passed in must outlive this material.
    explicit RecordingMaterial(std::vector<std::string>& into, std::wstring name = L"Brick")
        : name(std::move(name)), log(into) {
        MakeChannels();
    }
    RecordingMaterial(const RecordingMaterial&) = delete;
    RecordingMaterial& operator=(const RecordingMaterial&) = delete;
    ~RecordingMaterial() override {
        // Drops the reference MakeChannels added; the channels are not deleted here directly.
        for (RecordingChannel* channel : channels) channel->ReleaseReference();
    }

    RecordingChannel& Channel(int id) { return *channels[id]; }

    void GetName(wchar_t* buffer, int length) override {
        std::wcsncpy(buffer, name.c_str(), length - 1);
        buffer[length - 1] = L'\0';
    }
    bool IsDefault() override { return false; }
    void SetType(int value) override {
        log.push_back("type " + std::to_string(value));
        type = value;
    }
    int GetType() override { return type; }
    void Reset() override {}
    orvelle::iface::IChannel* GetChannel(int id) override { return id >= 0 && id < 10 ? channels[id] : nullptr; }
    float GetFloatParameter(int parameter) override {
        const auto found = floats.find(parameter);
        // Until written, a parameter answers FloatDefault. After one write the map keeps the
        // value, since nothing here erases entries.
        return found != floats.end() ? found->second : orvelle::iface::FloatDefault(parameter);
    }
    void SetFloatParameter(int parameter, float value) override {
        std::ostringstream text;
        text << "float " << parameter << " = " << value;
        log.push_back(text.str());
        floats[parameter] = value;
    }
    bool GetBoolParameter(int parameter) override {
        const auto found = flags.find(parameter);
        return found != flags.end() ? found->second : orvelle::iface::FlagDefault(parameter);
    }
    void SetBoolParameter(int parameter, bool value) override {
        log.push_back("bool " + std::to_string(parameter) + " = " + (value ? "true" : "false"));
        flags[parameter] = value;
    }
    std::wstring GetStringParameter(int parameter) override {
        const auto found = texts.find(parameter);
        return found != texts.end() ? found->second : std::wstring(orvelle::iface::TextDefault(parameter));
    }
    void CopyStringParameter(int parameter, wchar_t* buffer, int length) override {
        std::wcsncpy(buffer, GetStringParameter(parameter).c_str(), length - 1);
        buffer[length - 1] = L'\0';
    }
    void SetStringParameter(int parameter, const wchar_t* value) override {
        log.push_back("string " + std::to_string(parameter) + " = " + Narrow(value));
        texts[parameter] = value;
    }
    orvelle::iface::ILibrary* GetLibrary() override { return nullptr; }
    void SetLibraryMaterial(int, int) override {}
    void GetLibraryMaterial(int* library, int* material) override { *library = *material = -1; }
    bool GetMatChanged() override { return false; }
    void SetMatChanged(bool) override {}
    orvelle::iface::IDictionary* GetAttributeDictionary() override { return nullptr; }
    std::wstring GetLibraryName() override { return {}; }
    std::wstring GetLibraryMaterialName() override { return {}; }
    // Compares identity, not names, so two materials both named "Brick" are different.
    bool IsSameMaterial(orvelle::iface::ITemplateMaterial* other) override { return other == this; }
    orvelle::iface::IChannel* CreateChannel(int) override { return nullptr; }
    void SetLibraryNames(std::wstring, std::wstring) override {}
    void GetLibraryIndex(int* library, int* material) override { *library = *material = -1; }
    void SetLibraryIndex(int, int) override {}
    bool IsInModel() override { return true; }

    // Only flags `applied`: the argument is ignored and nothing is logged.
    void Apply(int) override { applied = true; }
    bool IsModified() override { return false; }

private:
    // Declared before `log`, so it is constructed before the default constructor binds `log` to
    // it.
    std::vector<std::string> own;

public:
    std::wstring name;
    int type = 0;
    std::map<int, float> floats;
    std::map<int, bool> flags;
    std::map<int, std::wstring> texts;
    bool applied = false;
    std::vector<std::string>& log;

private:
    void MakeChannels() {
        for (int id = 0; id < 10; ++id) {
            // Each channel gets its id, this material as owner (for reaching channel 8) and the
            // log by reference.
            channels[id] = new RecordingChannel(this, id, log);
            channels[id]->AddReference();
        }
    }

    RecordingChannel* channels[10];
};

inline int RecordingChannel::GetDataType() {
    if (id == 8) return texture.empty() ? 2 : 3;
    // A linked channel reports channel 8's type, not its own bits; with bits 2 and channel 8
    // textured it answers 3.
    if (bits & 2) return owner->Channel(8).GetDataType();
    return bits;
}

inline RecordingChannel* RecordingChannel::Source() {
    return id != 8 && (bits & 2) ? &owner->Channel(8) : this;
}

inline RecordingChannel* RecordingChannel::LinkedHost() {
    // The id check stops channel 8 from repeating writes onto itself, which would recurse
    // endlessly in SetColor, SetAlpha and SetTexture.
    return id != 8 && (bits & 2) ? &owner->Channel(8) : nullptr;
}

} // namespace orvelle::testkit
