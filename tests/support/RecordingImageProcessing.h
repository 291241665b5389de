#pragma once
// A camera's tone-map object over plain values: its own unless the test hands it values to share (a model whose
// camera and tone map read and write one record). Every write ("SetExposure 2.5") goes to the sink the test gives
// and, when `recordsReads` is set, every read too under its stored key ("exposure"), so the order of the asks
// shows. Counts itself in `alive` when given, so that an object the caller forgot to release shows.

#include "IImageProcessing.h"

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace orvelle::testkit {

struct ToneMapValues {
    int filter = 0;
    float gamma = 1.0f;
    float exposure = 1.0f;
    float light = 1.0f;
    float dark = 1.0f;
    bool bloom = false;
    float bloomBright = 1.0f;
    float bloomSharp = 0.5f;
    float bloomSize = 10.0f;
    bool kelvin = false;
    float origTemp = 6500.0f;
    float newTemp = 6500.0f;
    bool vignette = false;
    float hotspot = 0.2f;
    float falloff = 1.5f;
    float alpha = 0.5f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    bool storedColour = false; // without it, reading the colour leaves the caller's components alone
};

class RecordingImageProcessing : public orvelle::iface::IImageProcessing {
public:
    using Sink = std::function<void(const std::string&)>;

    // Not delegating: naming a member before the object's constructor has begun is undefined.
    explicit RecordingImageProcessing(Sink record = nullptr, std::atomic<int>* alive = nullptr)
        : values(own), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingImageProcessing(ToneMapValues& values, Sink record, std::atomic<int>* alive = nullptr)
        : values(values), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingImageProcessing(const RecordingImageProcessing&) = delete;
    RecordingImageProcessing& operator=(const RecordingImageProcessing&) = delete;
    ~RecordingImageProcessing() override {
        if (alive) --*alive;
    }

    int GetFilter() override { return Read("filter", values.filter); }
    void SetFilter(int v) override { Write("SetFilter", values.filter, v); }
    float GetGamma() override { return Read("gamma", values.gamma); }
    void SetGamma(float v) override { Write("SetGamma", values.gamma, v); }
    float GetExposure() override { return Read("exposure", values.exposure); }
    void SetExposure(float v) override { Write("SetExposure", values.exposure, v); }
    float GetLight() override { return Read("light", values.light); }
    void SetLight(float v) override { Write("SetLight", values.light, v); }
    float GetDark() override { return Read("dark", values.dark); }
    void SetDark(float v) override { Write("SetDark", values.dark, v); }
    bool GetBloom() override { return Read("bloom", values.bloom); }
    void SetBloom(bool v) override { Write("SetBloom", values.bloom, v); }
    float GetBloomBright() override { return Read("blm_bright", values.bloomBright); }
    void SetBloomBright(float v) override { Write("SetBloomBright", values.bloomBright, v); }
    float GetBloomSharp() override { return Read("blm_sharp", values.bloomSharp); }
    void SetBloomSharp(float v) override { Write("SetBloomSharp", values.bloomSharp, v); }
    float GetBloomSize() override { return Read("blm_size", values.bloomSize); }
    void SetBloomSize(float v) override { Write("SetBloomSize", values.bloomSize, v); }
    bool GetKelvin() override { return Read("kelvin", values.kelvin); }
    void SetKelvin(bool v) override { Write("SetKelvin", values.kelvin, v); }
    float GetOrigTemp() override { return Read("orig_tmp", values.origTemp); }
    void SetOrigTemp(float v) override { Write("SetOrigTemp", values.origTemp, v); }
    float GetNewTemp() override { return Read("new_tmp", values.newTemp); }
    void SetNewTemp(float v) override { Write("SetNewTemp", values.newTemp, v); }
    bool GetVignette() override { return Read("vignette", values.vignette); }
    void SetVignette(bool v) override { Write("SetVignette", values.vignette, v); }
    float GetVignetteHotspot() override { return Read("vig_htspt", values.hotspot); }
    void SetVignetteHotspot(float v) override { Write("SetVignetteHotspot", values.hotspot, v); }
    float GetVignetteFalloff() override { return Read("vig_fall", values.falloff); }
    void SetVignetteFalloff(float v) override { Write("SetVignetteFalloff", values.falloff, v); }
    float GetVignetteAlpha() override { return Read("vig_alpha", values.alpha); }
    void SetVignetteAlpha(float v) override { Write("SetVignetteAlpha", values.alpha, v); }
    void GetVignetteColor(float* r, float* g, float* b) override {
        Read("vig_colour", 0);
        if (!values.storedColour) return;
        *r = values.red;
        *g = values.green;
        *b = values.blue;
    }
    void SetVignetteColor(float r, float g, float b) override {
        values.red = r;
        values.green = g;
        values.blue = b;
        values.storedColour = true;
        Note("SetVignetteColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }

    ToneMapValues& values;
    bool recordsReads = false;

private:
    ToneMapValues own;
    Sink record;
    std::atomic<int>* alive;

    void Note(const std::string& call) {
        if (record) record(call);
    }
    template <class T>
    T Read(const char* key, T value) {
        if (recordsReads) Note(key);
        return value;
    }
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        std::ostringstream text;
        text << std::boolalpha << call << " " << value;
        Note(text.str());
    }
};

} // namespace orvelle::testkit
