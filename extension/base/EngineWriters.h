#pragma once
// Writers of engine cameras, lights and emitters. Each adds the object with
// all its parameters and answers its new engine index, or -1 when a step it
// depends on failed; an object added before a later step failed stays in the
// engine's scene. Frames are 12 floats, three rows of four.

#include <string>

namespace orvelle::thea {

int WriteCamera(const std::string& name, const float frame[12], float focal_length_mm, unsigned width, unsigned height);

// The part every light shares; `out_path`, when given, receives the light's path.
int WriteLight(const std::string& name, const float frame[12], float multiplier, bool shadow, bool soft_shadow,
               bool negative_light, bool global_photons, bool caustic_photons, float focus_distance, float radius,
               float shadow_red, float shadow_green, float shadow_blue, std::string* out_path);

int WriteOmniLight(const std::string& name, float x, float y, float z, float red, float green, float blue,
                   int attenuation, float multiplier, bool shadow, bool soft_shadow, bool negative_light,
                   bool global_photons, bool caustic_photons, float focus_distance, float radius, float shadow_red,
                   float shadow_green, float shadow_blue);

int WriteSpotLight(const std::string& name, const float frame[12], float red, float green, float blue, float fall_off,
                   float hot_spot, int attenuation, float multiplier, bool shadow, bool soft_shadow,
                   bool negative_light, bool global_photons, bool caustic_photons, float focus_distance, float radius,
                   float shadow_red, float shadow_green, float shadow_blue);

int WriteIesLight(const std::string& name, const float frame[12], const std::string& ies_file, float red, float green,
                  float blue, int attenuation, float multiplier, bool shadow, bool soft_shadow, bool negative_light,
                  bool global_photons, bool caustic_photons, float focus_distance, float radius, float shadow_red,
                  float shadow_green, float shadow_blue);

// An empty `texture_file` lights with the colour alone.
int WriteProjectorLight(std::string& out_path, const std::string& name, const float frame[12], float red, float green,
                        float blue, float width, float height, int attenuation, float multiplier, bool shadow,
                        bool soft_shadow, bool negative_light, bool global_photons, bool caustic_photons,
                        float focus_distance, float radius, float shadow_red, float shadow_green, float shadow_blue,
                        const std::string& texture_file);

// Colour all 0 or less resets the model's emittance; otherwise it becomes a
// diffuse light of that colour.
bool WriteEmitter(int model, float red, float green, float blue);

} // namespace orvelle::thea
