#include "EngineWriters.h"

#include "CameraLightNumbers.h"
#include "EngineLibrary.h"

namespace orvelle::thea {
namespace {

// Each helper answers the engine's own success flag; calling through Engine() also notes a failure
// in the open failure collection.
bool SetReal(const std::string& path, float value) {
    return Engine().SetRealParameter(path.c_str(), value);
}
bool SetBoolean(const std::string& path, bool value) {
    return Engine().SetBooleanParameter(path.c_str(), value);
}
bool SetString(const std::string& path, const std::string& value) {
    return Engine().SetStringParameter(path.c_str(), value.c_str());
}
bool SetRGB(const std::string& path, float red, float green, float blue) {
    return Engine().SetRGBParameter(path.c_str(), red, green, blue);
}
// Runs a command path on the object that path names, such as "<light>/Null Emittance/Set Omni
// Light".
bool Send(const std::string& message) {
    return Engine().ParseMessage(message.c_str());
}

// Gives the light at `light` the emitter `kind` ("Omni Light", ...) with a
// constant colour. `shape` sets the kind's own values after the attenuation;
// every step runs, and the colour is set only when all of them succeeded.
template <class Shape>
int FinishConstantLight(int index, const std::string& light, const std::string& kind, int attenuation, float red,
                        float green, float blue, Shape shape) {
    // The light starts with a null emittance; this command replaces it with the emitter kind,
    // which the following paths address as "<light>/<kind>".
    if (!Send(light + "/Null Emittance/Set " + kind)) return -1;
    const std::string emitter = light + "/" + kind;
    // Using &= rather than && keeps the later steps running after one fails, so each failed call
    // is noted, not only the first.
    bool ok = SetString(emitter + "/Attenuation", iface::AttenuationName(attenuation));
    ok &= shape(emitter);
    ok &= Send(emitter + "/Radiance/Set Constant Texture");
    if (!ok) return -1;
    // The colour write is the last step, and its answer does not change the result.
    SetRGB(emitter + "/Radiance/Constant Texture/Color", red, green, blue);
    return index;
}

} // namespace

int WriteCamera(const std::string& name, const float frame[12], float focal_length_mm, unsigned width,
                unsigned height) {
    // AddPinholeCamera answers the new camera's index, or -1.
    const int index = Engine().AddPinholeCamera(name.c_str());
    if (index == -1) return -1;
    // The frame's answer is not checked here; a failure is only noted through Engine().
    Engine().SetCameraFrame(index, frame);
    // The identifier is the prefix of every parameter path; EngineString copies it and gives the
    // engine's copy back, and null becomes empty.
    const std::string camera = EngineString(Engine().GetCameraIdentifier(index));
    if (camera.empty()) return -1;
    // The resolution is one text, "1920x1080" for width 1920 and height 1080; these two writes do
    // not change the answer.
    SetString(camera + "/Resolution", std::to_string(width) + "x" + std::to_string(height));
    SetReal(camera + "/Focal Length (mm)", focal_length_mm);
    return index;
}

int WriteLight(const std::string& name, const float frame[12], float multiplier, bool shadow, bool soft_shadow,
               bool negative_light, bool global_photons, bool caustic_photons, float focus_distance, float radius,
               float shadow_red, float shadow_green, float shadow_blue, std::string* out_path) {
    const int index = Engine().AddLight(name.c_str());
    if (index == -1) return -1;
    Engine().SetLightFrame(index, frame);
    // Without an identifier no parameter path can be built, so the light is answered as failed,
    // though it stays in the scene.
    const std::string light = EngineString(Engine().GetLightIdentifier(index));
    if (light.empty()) return -1;
    SetReal(light + "/Multiplier", multiplier);
    SetBoolean(light + "/Shadow", shadow);
    SetBoolean(light + "/Soft Shadow", soft_shadow);
    SetBoolean(light + "/Negative Light", negative_light);
    SetBoolean(light + "/Global Photons", global_photons);
    SetBoolean(light + "/Caustic Photons", caustic_photons);
    SetReal(light + "/Focus Distance", focus_distance);
    SetReal(light + "/Radius", radius);
    SetRGB(light + "/Shadow Color", shadow_red, shadow_green, shadow_blue);
    // out_path is written only after every parameter is set; the typed lights build their emitter
    // paths from it.
    if (out_path) *out_path = light;
    return index;
}

int WriteOmniLight(const std::string& name, float x, float y, float z, float red, float green, float blue,
                   int attenuation, float multiplier, bool shadow, bool soft_shadow, bool negative_light,
                   bool global_photons, bool caustic_photons, float focus_distance, float radius, float shadow_red,
                   float shadow_green, float shadow_blue) {
    // Three rows of four: identity rotation with the position as the last column, so x=1, y=2, z=3
    // gives rows (1,0,0,1), (0,1,0,2), (0,0,1,3).
    const float frame[12] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
    std::string light;
    const int index =
        WriteLight(name, frame, multiplier, shadow, soft_shadow, negative_light, global_photons, caustic_photons,
                   focus_distance, radius, shadow_red, shadow_green, shadow_blue, &light);
    if (index == -1) return -1;
    // An omni light has no values of its own, so its shape step always succeeds.
    return FinishConstantLight(index, light, "Omni Light", attenuation, red, green, blue,
                               [](const std::string&) { return true; });
}

int WriteSpotLight(const std::string& name, const float frame[12], float red, float green, float blue, float fall_off,
                   float hot_spot, int attenuation, float multiplier, bool shadow, bool soft_shadow,
                   bool negative_light, bool global_photons, bool caustic_photons, float focus_distance, float radius,
                   float shadow_red, float shadow_green, float shadow_blue) {
    std::string light;
    const int index =
        WriteLight(name, frame, multiplier, shadow, soft_shadow, negative_light, global_photons, caustic_photons,
                   focus_distance, radius, shadow_red, shadow_green, shadow_blue, &light);
    if (index == -1) return -1;
    // Both spot values are written even when the first write fails; the lambda captures them by
    // reference.
    return FinishConstantLight(index, light, "Spot Light", attenuation, red, green, blue, [&](const std::string& spot) {
        bool ok = SetReal(spot + "/Fall Off", fall_off);
        ok &= SetReal(spot + "/Hot Spot", hot_spot);
        return ok;
    });
}

int WriteIesLight(const std::string& name, const float frame[12], const std::string& ies_file, float red, float green,
                  float blue, int attenuation, float multiplier, bool shadow, bool soft_shadow, bool negative_light,
                  bool global_photons, bool caustic_photons, float focus_distance, float radius, float shadow_red,
                  float shadow_green, float shadow_blue) {
    std::string light;
    const int index =
        WriteLight(name, frame, multiplier, shadow, soft_shadow, negative_light, global_photons, caustic_photons,
                   focus_distance, radius, shadow_red, shadow_green, shadow_blue, &light);
    if (index == -1) return -1;
    // The IES file name is the only value specific to this kind.
    return FinishConstantLight(index, light, "IES Light", attenuation, red, green, blue,
                               [&](const std::string& ies) { return SetString(ies + "/Filename", ies_file); });
}

int WriteProjectorLight(std::string& out_path, const std::string& name, const float frame[12], float red, float green,
                        float blue, float width, float height, int attenuation, float multiplier, bool shadow,
                        bool soft_shadow, bool negative_light, bool global_photons, bool caustic_photons,
                        float focus_distance, float radius, float shadow_red, float shadow_green, float shadow_blue,
                        const std::string& texture_file) {
    const int index =
        WriteLight(name, frame, multiplier, shadow, soft_shadow, negative_light, global_photons, caustic_photons,
                   focus_distance, radius, shadow_red, shadow_green, shadow_blue, &out_path);
    if (index == -1) return -1;
    // Built here rather than through FinishConstantLight because the radiance may be a weighted
    // texture; out_path already holds the light's path even when this step answers -1.
    if (!Send(out_path + "/Null Emittance/Set Projector Light")) return -1;
    const std::string projector = out_path + "/Projector Light";
    bool ok = SetString(projector + "/Attenuation", iface::AttenuationName(attenuation));
    ok &= SetReal(projector + "/Width", width);
    ok &= SetReal(projector + "/Height", height);
    const std::string radiance = projector + "/Radiance";
    // Without a texture the projector gets a constant colour, as the other lights do.
    if (texture_file.empty()) {
        ok &= Send(radiance + "/Set Constant Texture");
        if (!ok) return -1;
        SetRGB(radiance + "/Constant Texture/Color", red, green, blue);
        return index;
    }
    // With a texture, the radiance becomes a weighted texture holding a constant-colour layer and
    // a bitmap layer.
    ok &= Send(radiance + "/Set Weighted Texture");
    if (!ok) return -1;
    const std::string weighted = radiance + "/Weighted Texture";
    // The answers of these four layer steps are not checked, so the index is answered once the
    // weighted texture is set.
    Send(weighted + "/Add Constant Texture");
    Send(weighted + "/Add Bitmap Texture");
    SetRGB(weighted + "/Constant Texture/Color", red, green, blue);
    SetString(weighted + "/Bitmap Texture/Filename", texture_file);
    return index;
}

bool WriteEmitter(int model, float red, float green, float blue) {
    // The emittance identifier addresses the model's emitter; when there is none, the call answers
    // false.
    std::string emittance = EngineString(Engine().GetModelEmittanceIdentifier(model));
    if (emittance.empty()) return false;
    // Only a colour with every component at or below 0 resets: (0, -1, 0) resets, while (0, 0.5,
    // 0) becomes a diffuse light.
    if (red <= 0 && green <= 0 && blue <= 0) return Send(emittance + "/Reset");
    if (!Send(emittance + "/Set Diffuse Light")) return false;
    // Setting the emitter replaced the emittance object, and with it its identifier.
    emittance = EngineString(Engine().GetModelEmittanceIdentifier(model));
    if (emittance.empty()) return false;
    if (!Send(emittance + "/Radiance/Set Constant Texture")) return false;
    // The result is that of this last colour write, so a failed colour alone answers false.
    return SetRGB(emittance + "/Radiance/Constant Texture/Color", red, green, blue);
}

} // namespace orvelle::thea
