#pragma once
// The environment of a model ("KT_Environment" on the model): background, physical sky,
// sky rotation and the sun, which it hands out as a light. For a render it writes the
// engine's background and sky, generates the engine's sun from the host's shadow
// settings and places the sky. A new object serves every use; the caller takes the
// reference.
// Every settings operation reaches the host and runs under FromGui (the one-line ones
// through the guarded readers and writers, which answer the default on failure);
// GetSunLight hands out a held object and cannot fail.

#include "ModelSettings.h"
#include "IEnvironment.h"
#include "Markable.h"
#include "SunInfo.h"
#include "ToolValue.h"
#include "rubySunLight.h"

#include <string>

namespace orvelle {

class Environment : public iface::IEnvironment, public Markable {
public:
    Environment(VALUE model, iface::IMarkList* owner);
    ~Environment() override;

    void SetBackground(int background) override;
    int GetBackground() override;
    void SetImage(const wchar_t* file) override;
    void GetImage(wchar_t* buffer, int length) override;
    void SetColor(float red, float green, float blue, float fourth) override;
    void GetColor(float* red, float* green, float* blue, float* fourth) override;
    iface::ILight* GetSunLight() override;
    float GetTurbidity() override;
    void SetTurbidity(float turbidity) override;
    float GetSkyIntensity() override;
    void SetSkyIntensity(float intensity) override;
    void SetSunFactor(int factor) override;
    int GetSunFactor() override;
    int GetSkyRotation() override;
    void SetSkyRotation(int degrees) override;

    // Writes background, sky, sun and location into the engine's current scene; false
    // when any write failed (the others are still made), the engine made no sun or a
    // setting could not be read.
    bool Export();
    // Switches the active ray tracer's and the scene's linear light flow.
    static bool SetLinearLightflow(bool on);
    SunInfo GetSunInfo() const;

private:
    std::wstring Image() const;
    void WriteColor(float red, float green, float blue);
    // The older "r|g|b" text becomes red, green and blue only where those are absent
    // and the text reads as a colour; otherwise the model keeps it and the log says why.
    void ConvertOldColour();
    static bool ParseOldColour(const std::string& text, float rgb[3]);
    static void TellOldColourKept(const std::string& why, const std::string& stored);
    bool WriteToEngine();
    bool ExportBackgroundImage();
    bool ExportSun(const SunInfo& sun);

    reference_pointer<ui::ToolValue> model_;
    reference_pointer<ModelSettings> settings_;
    reference_pointer<ruby::rubySunLight> sun_;
};

// The engine's "Background Type" name; anything unknown is the physical sky.
const char* BackgroundName(int background);
// Whether that background shows the image.
bool BackgroundUsesImage(int background);

} // namespace orvelle
