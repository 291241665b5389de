/*
 * Getters pass through Read, which returns the stored value and notes its key only when
 * `recordsReads` is on. Setters go through the inherited Write. Read keys differ from method
 * names, so reads and writes can be told apart in one log. With `recordsReads` set, GetGamma then
 * SetGamma(2) logs "gamma" then "SetGamma 2". Because `values` may be a record shared with other
 * fakes, a write through one object shows in another's reads.
 */
#pragma once
// A camera's tone-map object over plain values, recording its writes ("SetExposure 2.5") and, when `recordsReads`
// is set, every read too under its stored key ("exposure"), so the order of the asks shows.

#include "IImageProcessing.h"
#include "RecordingFake.h"

#include <string>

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

class RecordingImageProcessing : public RecordingFake<orvelle::iface::IImageProcessing, ToneMapValues> {
public:
    using RecordingFake::RecordingFake;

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
    // These short read keys match the ToneMapSettings field names that RecordingRender fills
    // (blm_bright, orig_tmp, vig_htspt).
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
        // The colour read is noted even when nothing is copied. The 0 only gives Read a type, and
        // its return is dropped.
        Read("vig_colour", 0);
        // Until SetVignetteColor has run, or a test sets `storedColour`, r, g and b keep whatever
        // the caller put there.
        if (!values.storedColour) return;
        *r = values.red;
        *g = values.green;
        *b = values.blue;
    }
    // Stores all three components and marks the colour as stored before logging, since Write takes
    // only one value.
    void SetVignetteColor(float r, float g, float b) override {
        values.red = r;
        values.green = g;
        values.blue = b;
        values.storedColour = true;
        // std::to_string prints six decimals, so SetVignetteColor(1, 0.5, 0) logs
        // "SetVignetteColor 1.000000 0.500000 0.000000", unlike the streamed "1" of single-value
        // setters.
        Note("SetVignetteColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }

    // Read checks it on every call, so a test can switch it on or off partway through; while off,
    // only writes reach the sink.
    bool recordsReads = false;

private:
    // Takes the value by copy and returns it unchanged, so the bool, int and float getters all
    // share one helper.
    template <class T>
    T Read(const char* key, T value) {
        if (recordsReads) Note(key);
        return value;
    }
};

} // namespace orvelle::testkit
