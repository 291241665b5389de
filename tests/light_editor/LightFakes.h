/*
 * Fakes of the light, spot, projector and environment interfaces that turn each setter call into
 * one text entry, so a test compares edits and undo steps as plain strings. LightModel ties them
 * together: it owns a RecordingContext, a RecordingScene of light definitions and one
 * EnvironmentState, all writing to the context's log. The context builds a new FakeEnvironment
 * over that single state on each request, so values written through one environment are read back
 * through the next. A converted light is a new FakeLight on the same log.
 */
#pragma once
// Fake lights and environment for the light editor, all writing what they are
// asked into one log, the same log the context's undo operation records into,
// so a test reads edits and undo steps in their order.

#include "IEnvironment.h"
#include "ILight.h"
#include "IProjectorLight.h"
#include "ISpotLight.h"
#include "RecordingContext.h"
#include "RecordingScene.h"

#include <cwchar>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace light_fakes {

using Log = std::vector<std::string>;

// The fold writes each part followed by a space, and pop_back drops the final space. For example,
// Entry("SetEnabled", "Lamp", false) gives "SetEnabled Lamp 0". Floats use the stream's default
// precision, so 128 / 255.0f appears as 0.501961. Tests build their expected entries with Entry
// too, so the formatting always matches.
template <class... Parts>
std::string Entry(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts << ' '), ...);
    std::string text = out.str();
    text.pop_back();
    return text;
}

// A setter's call written into the log with its value, and the value kept.
template <class Value>
void Record(Log& log, const char* call, Value& field, Value value) {
    // The entry is written before the field changes, so the log shows the value that was asked
    // for.
    log.push_back(Entry(call, value));
    field = value;
}

// Each wide character is cast to a char on its own. For the plain ASCII names and paths the tests
// use, entries match their narrow strings.
inline std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; *text; ++text) narrow += static_cast<char>(*text);
    return narrow;
}

// wcsncpy copies at most length - 1 characters and pads any shorter text with nulls. The last slot
// always gets a terminator, so a longer text is cut to length - 1 characters.
inline void Copy(const std::wstring& text, wchar_t* buffer, int length) {
    std::wcsncpy(buffer, text.c_str(), length - 1);
    buffer[length - 1] = L'\0';
}

// One object implements all three interfaces. GetSpotLight and GetProjectorLight return this only
// for the matching kind, which is how the editor tells the kinds apart.
class FakeLight : public orvelle::iface::ILight,
                  public orvelle::iface::ISpotLight,
                  public orvelle::iface::IProjectorLight {
public:
    enum Kind { kPoint, kSpot, kProjector };

    FakeLight(Log& log, Kind kind, const std::wstring& name) : log(log), kind(kind), name(name) {}

    // A reference, so the log must outlive the light; in LightModel it is the context's log.
    Log& log;
    Kind kind;
    std::wstring name;
    bool shadow = true, soft = false, enabled = true;
    float radius = 1.0f, multiplier = 1.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    int attenuation = 2;
    // IES: the stored name, and the files that load as profiles.
    std::wstring ies;
    // profile is what HasIESData reports and stale is what IsIESPathStale reports. Tests set them
    // directly, or SetIES derives them from loadable.
    bool profile = false, stale = false;
    std::set<std::wstring> loadable;
    // The spot page writes back angles that differ from what it showed, so loading a fresh spot
    // logs "SetFalloff 45" and "SetHotspot 30".
    float hotspot = 30.0f, falloff = 45.0f;
    float projWidth = 3.0f, projHeight = 3.0f;
    std::wstring texture;

    void GetName(wchar_t* buffer, int length) override { Copy(name, buffer, length); }
    void SetName(const wchar_t* text) override {
        log.push_back(Entry("SetName", Narrow(text)));
        name = text;
    }
    bool GetShadow() override { return shadow; }
    void SetShadow(bool on) override { Record(log, "SetShadow", shadow, on); }
    bool GetSoftShadow() override { return soft; }
    void SetSoftShadow(bool on) override { Record(log, "SetSoftShadow", soft, on); }
    float GetFocusDist() override { return 0; }
    void SetFocusDist(float) override {}
    float GetRadiusInModelUnits() override { return radius; }
    // 0.0254 is metres per inch, so a radius of 2.5 model units reports 0.0635 metres.
    float GetRadiusInMetres() override { return radius * 0.0254f; }
    void SetRadiusInModelUnits(float value) override { Record(log, "SetRadius", radius, value); }
    // The metre setters log nothing, so only writes in model units show in the log.
    void SetRadiusInMetres(float) override {}
    void GetColor(float* r, float* g, float* b) override {
        *r = red;
        *g = green;
        *b = blue;
    }
    void SetColor(float r, float g, float b) override {
        log.push_back(Entry("SetColor", r, g, b));
        red = r;
        green = g;
        blue = b;
    }
    int GetAttenuation() override { return attenuation; }
    void SetAttenuation(int value) override { Record(log, "SetAttenuation", attenuation, value); }
    float GetMultiplier() override { return multiplier; }
    void SetMultiplier(float value) override { Record(log, "SetMultiplier", multiplier, value); }
    void GetIES(wchar_t* buffer, int length) override { Copy(ies, buffer, length); }
    // Every call is logged, even for the same path, and a repeated path then changes nothing.
    // Otherwise profile is true only for a path in loadable, and stale is true for any other
    // non-empty path. For example, with loadable {old, good}, SetIES(bad) gives profile false and
    // stale true, and SetIES("") clears both.
    void SetIES(const wchar_t* path) override {
        log.push_back(Entry("SetIES", Narrow(path)));
        if (ies == path) return;
        ies = path;
        profile = loadable.count(ies) > 0;
        stale = !ies.empty() && !profile;
    }
    bool HasIESData() override { return profile; }
    bool IsIESPathStale() override { return stale; }
    bool GetEnabled() override { return enabled; }
    // The name is logged with the flag so "All Off" entries show which light was switched, for
    // example "SetEnabled Cone 0".
    void SetEnabled(bool on) override {
        log.push_back(Entry("SetEnabled", Narrow(name.c_str()), on));
        enabled = on;
    }
    ISpotLight* GetSpotLight() override { return kind == kSpot ? this : nullptr; }
    IProjectorLight* GetProjectorLight() override { return kind == kProjector ? this : nullptr; }
    ILight* ConvertToPointLight() override { return Converted(kPoint); }
    ILight* ConvertToSpotLight() override { return Converted(kSpot); }
    ILight* ConvertToProjectorLight() override { return Converted(kProjector); }
    // Every fake counts as part of the model.
    bool IsInModel() override { return true; }

    float GetHotspot() override { return hotspot; }
    void SetHotspot(float degrees) override { Record(log, "SetHotspot", hotspot, degrees); }
    float GetFalloff() override { return falloff; }
    void SetFalloff(float degrees) override { Record(log, "SetFalloff", falloff, degrees); }

    // Width and height are stored in model units; the plain getters convert to metres with the
    // same 0.0254 factor.
    float GetProjWidth() override { return projWidth * 0.0254f; }
    float GetProjWidthInModelUnits() override { return projWidth; }
    void SetProjWidth(float) override {}
    void SetProjWidthInModelUnits(float width) override { Record(log, "SetProjWidth", projWidth, width); }
    float GetProjHeight() override { return projHeight * 0.0254f; }
    float GetProjHeightInModelUnits() override { return projHeight; }
    void SetProjHeight(float) override {}
    void SetProjHeightInModelUnits(float height) override { Record(log, "SetProjHeight", projHeight, height); }
    void GetProjTexture(wchar_t* buffer, int length) override { Copy(texture, buffer, length); }
    void SetProjTexture(const wchar_t* path) override {
        log.push_back(Entry("SetProjTexture", Narrow(path)));
        texture = path;
    }

private:
    // The new light shares the log and the name. Every other field starts from its default, so a
    // converted light has hotspot 30 and no IES path, whatever the old one held.
    ILight* Converted(Kind to) {
        log.push_back(Entry("convert", Narrow(name.c_str()), to));
        return new FakeLight(log, to, name);
    }
};

// What the model stores of its environment; every environment object the
// context makes reads and writes this one.
struct EnvironmentState {
    // The sun is a point FakeLight named "sun" on the same log, so sun edits show as, for example,
    // "SetEnabled sun 0".
    explicit EnvironmentState(Log& log) : sun(new FakeLight(log, FakeLight::kPoint, L"sun")) {}
    int background = 7;
    std::wstring image;
    // These channels show as the colour (51, 102, 153) on the background page: 0.2, 0.4 and 0.6
    // times 255.
    float red = 0.2f, green = 0.4f, blue = 0.6f;
    float turbidity = 2.0f, intensity = 1.0f;
    int sunFactor = 50, rotation = 0;
    reference_pointer<FakeLight> sun;
};

// Holds only references, so every instance the context makes reads and writes the same
// EnvironmentState.
class FakeEnvironment : public orvelle::iface::IEnvironment {
public:
    FakeEnvironment(Log& log, EnvironmentState& state) : log(log), state(state) {}

    void SetBackground(int value) override { Record(log, "SetBackground", state.background, value); }
    int GetBackground() override { return state.background; }
    // The brackets make an empty path show as "SetImage []".
    void SetImage(const wchar_t* file) override {
        std::string shown = "[";
        shown += Narrow(file);
        shown += "]";
        log.push_back(Entry("SetImage", shown));
        state.image = file;
    }
    void GetImage(wchar_t* buffer, int length) override { Copy(state.image, buffer, length); }
    // The fourth value is logged but not kept, and GetColor writes nothing to its fourth pointer.
    void SetColor(float r, float g, float b, float fourth) override {
        log.push_back(Entry("SetBackgroundColor", r, g, b, fourth));
        state.red = r;
        state.green = g;
        state.blue = b;
    }
    void GetColor(float* r, float* g, float* b, float*) override {
        *r = state.red;
        *g = state.green;
        *b = state.blue;
    }
    orvelle::iface::ILight* GetSunLight() override { return state.sun.get(); }
    float GetTurbidity() override { return state.turbidity; }
    void SetTurbidity(float value) override { Record(log, "SetTurbidity", state.turbidity, value); }
    float GetSkyIntensity() override { return state.intensity; }
    void SetSkyIntensity(float value) override { Record(log, "SetSkyIntensity", state.intensity, value); }
    void SetSunFactor(int value) override { Record(log, "SetSunFactor", state.sunFactor, value); }
    int GetSunFactor() override { return state.sunFactor; }
    int GetSkyRotation() override { return state.rotation; }
    void SetSkyRotation(int degrees) override { Record(log, "SetSkyRotation", state.rotation, degrees); }

private:
    Log& log;
    EnvironmentState& state;
};

// The light editor's model: its lights and environment behind a model context that selects the light tool; the
// undo operation and the fakes share the context's log.
struct LightModel {
    // Each call of the environment factory builds a new FakeEnvironment over the single shared
    // state and log.
    LightModel() {
        context.scene = &lights;
        context.selectsTools = true;
        context.environment = [this] {
            return new FakeEnvironment(context.log, environment);
        };
    }
    // A light definition with that many instances in the model.
    FakeLight* AddLight(const std::wstring& name, int instances, FakeLight::Kind kind = FakeLight::kPoint) {
        lights.definitions.push_back({new FakeLight(context.log, kind, name), instances});
        return static_cast<FakeLight*>(lights.definitions.back().light.get());
    }

    // Declared first, so the lights and environment below can bind to context.log during their own
    // construction.
    orvelle::testkit::RecordingContext context;
    orvelle::testkit::RecordingScene lights{&context.log};
    EnvironmentState environment{context.log};
};

} // namespace light_fakes
