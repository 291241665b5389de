/*
 * Holds one fixed table of kinds for every engine node. Each entry names its kind and role, lists
 * its parameters with type and default text, lists its named parts with their starting kind, and
 * lists the commands it takes. Find, FindParam and NullKindOf are linear searches of that table
 * and of small local lists. HasCommand matches commands exactly, except for patterns ending in "
 * *": those take one blank and arguments, which ArgumentsFit checks per command word. Pointers
 * returned from the table stay valid for the program's life, because the table is a function-local
 * static built on first use.
 */
#include "Schema.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace kt {
namespace {

using T = ValueType;

// Parameters shared by the layers of a Whitted-style material.
const std::vector<ParamSpec> kWhittedParams = {
    {"Index of Refraction", T::Real, "1"},          {"Shininess", T::Real, "1000"},
    {"Specular Sampling", T::Boolean, "0"},         {"Specular Attenuation", T::String, "None"},
    {"Transmitted Shininess", T::Real, "1000"},     {"Transmitted Sampling", T::Boolean, "0"},
    {"Transmitted Attenuation", T::String, "None"},
};

// Parameters of the "Light" kind, kept apart from the table to keep its entry short.
const std::vector<ParamSpec> kLightCommon = {
    {"Multiplier", T::Real, "1"},        {"Shadow", T::Boolean, "1"},
    {"Soft Shadow", T::Boolean, "0"},    {"Negative Light", T::Boolean, "0"},
    {"Global Photons", T::Boolean, "1"}, {"Caustic Photons", T::Boolean, "1"},
    {"Focus Distance", T::Real, "1"},    {"Radius", T::Real, "0.05"},
    {"Shadow Color", T::RGB, "0 0 0"},   {"Frame", T::Transform, "1 0 0 0 0 1 0 0 0 0 1 0"},
    {"Enabled", T::Boolean, "1"},
};

// Parameters of the "Wireframe Texture" kind.
const std::vector<ParamSpec> kWireframe = {
    {"Inner Color", T::RGB, "0 0 0"},       {"Wire Color", T::RGB, "1 1 1"},
    {"Thickness", T::Real, "0.01"},         {"Fadeout", T::Real, "0"},
    {"All Edges", T::Boolean, "0"},         {"Silhouette Edges", T::Boolean, "0"},
    {"Open Edges", T::Boolean, "1"},        {"Soft Edges", T::Boolean, "0"},
    {"Hard Inner Edges", T::Boolean, "1"},  {"Hard Outer Edges", T::Boolean, "1"},
    {"Hard Edge Threshold", T::Real, "30"},
};

// Built once, on the first call, with the initialization the language guards against concurrent
// first calls. Callers keep pointers into it.
const std::vector<KindSpec>& Table() {
    static const std::vector<KindSpec> table = {
        // Textures
        {"Null Texture", "Texture", {}, {}, {}},
        {"Constant Texture", "Texture", {{"Color", T::RGB, "1 1 1"}}, {}, {}},
        {"Bitmap Texture",
         "Texture",
         {{"Filename", T::String, ""}, {"Inverted", T::Boolean, "0"}, {"Alpha Channel", T::Boolean, "0"}},
         {},
         {}},
        {"Weighted Texture", "Texture", {}, {}, {}, "Texture", AddNaming::ByKind, true},
        {"Combined Texture", "Texture", {}, {}, {}, "Texture", AddNaming::ByKind},
        {"Fresnel Ramp Texture",
         "Texture",
         {{"Inverted Attenuation", T::Boolean, "0"},
          {"Index of Refraction", T::Real, "1.5"},
          {"Low Color", T::RGB, "0 0 0"},
          {"High Color", T::RGB, "1 1 1"}},
         {},
         {}},
        {"Wireframe Texture", "Texture", kWireframe, {}, {}},
        {"Plugin Texture", "Texture", {{"Plugin", T::String, ""}}, {}, {}, nullptr, AddNaming::None, false, true},
        // Materials
        {"Null Material", "Material", {}, {}, {}},
        {"Whitted Material",
         "Material",
         kWhittedParams,
         // Every part starts empty: a layer that a recipe gives only a specular or a see-through part must not
         // also be a white diffuse surface.
         {{"Diffuse", "Null Texture", true},
          {"Specular", "Null Texture", true},
          {"Reflection", "Null Texture", true},
          {"Refraction", "Null Texture", true},
          {"Transmitted", "Null Texture", true}},
         {}},
        {"Ashikhmin Material",
         "Material",
         {{"Shininess X", T::Real, "100"},
          {"Shininess Y", T::Real, "100"},
          {"Specular Sampling", T::Boolean, "0"},
          {"Attenuation", T::String, "None"},
          {"Index of Refraction", T::Real, "1"}},
         {{"Diffuse", "Null Texture", true}, {"Specular", "Constant Texture", true}},
         {}},
        {"Snell Material",
         "Material",
         {},
         {{"Reflection", "Null Texture", true},
          {"Refraction", "Null Texture", true},
          {"Index of Refraction", "Refraction Index", false}},
         {}},
        {"Refraction Index", "Fixed", {{"Index", T::Real, "1.5"}}, {}, {}},
        {"Thin Glass Material",
         "Material",
         {{"Index of Refraction", T::Real, "1.5"}},
         {{"Reflectance", "Null Texture", true}},
         {}},
        {"Layered Material", "Material", {}, {}, {"Fill Weights"}, "Material", AddNaming::Numbered},
        // Emittances, of models and of lights
        {"Null Emittance", "Emittance", {}, {}, {}},
        {"Diffuse Light",
         "Emittance",
         {{"Power", T::Real, "100"},
          {"Efficiency", T::Real, "0.021"},
          {"Emitter", T::Boolean, "1"},
          {"Unit", T::String, "Watts"}},
         {{"Radiance", "Constant Texture", true}},
         {}},
        {"Omni Light",
         "Emittance",
         {{"Attenuation", T::String, "Inverse Square"}},
         {{"Radiance", "Constant Texture", true}},
         {}},
        {"Spot Light",
         "Emittance",
         {{"Attenuation", T::String, "Inverse Square"}, {"Fall Off", T::Real, "45"}, {"Hot Spot", T::Real, "40"}},
         {{"Radiance", "Constant Texture", true}},
         {}},
        {"IES Light",
         "Emittance",
         {{"Attenuation", T::String, "Inverse Square"}, {"Filename", T::String, ""}},
         {{"Radiance", "Constant Texture", true}},
         {}},
        {"Projector Light",
         "Emittance",
         {{"Attenuation", T::String, "Inverse Square"}, {"Width", T::Real, "1"}, {"Height", T::Real, "1"}},
         {{"Radiance", "Constant Texture", true}},
         {}},
        // Surface modifiers and interiors of a model
        {"Null Intersection Modifier", "Intersection Modifier", {}, {}, {}},
        {"Bump Mapping",
         "Intersection Modifier",
         {{"Strength", T::Real, "1"}},
         {{"Texture", "Null Texture", true}},
         {}},
        {"Null Acceptance Modifier", "Acceptance Modifier", {}, {}, {}},
        {"Alpha Mapping",
         "Acceptance Modifier",
         {{"Threshold", T::Real, "0.5"}},
         {{"Texture", "Null Texture", true}},
         {}},
        {"Null Interior", "Interior", {}, {}, {}},
        {"Simple Fog Interior",
         "Interior",
         {{"Absorption", T::RGB, "1 1 1"},
          {"Falloff", T::RGB, "1 1 1"},
          {"Emittance Color", T::RGB, "0 0 0"},
          {"Emittance Intensity", T::Real, "1"},
          {"Scatter Color", T::RGB, "1 1 1"},
          {"Scatter Intensity", T::Real, "1"}},
         {},
         {}},
        {"Null Surface", "Surface", {}, {}, {}},
        {"Triangular Mesh", "Surface", {}, {{"Smoothing", "Smoothing", false}}, {"Weld Vertices"}},
        {"Smoothing", "Fixed", {}, {}, {"Smooth *"}},
        // Scene objects
        {"Settings", "Fixed", {}, {}, {}},
        {"Model",
         "Fixed",
         {{"Visible", T::Boolean, "1"},
          {"Shadow Caster", T::Boolean, "1"},
          {"Frame", T::Transform, "1 0 0 0 0 1 0 0 0 0 1 0"}},
         {{"Material", "Null Material", false},
          {"Surface", "Null Surface", false},
          {"Emittance", "Null Emittance", false},
          {"Null Intersection Modifier", "Null Intersection Modifier", false},
          {"Null Acceptance Modifier", "Null Acceptance Modifier", false},
          {"Null Interior", "Null Interior", false}},
         {}},
        {"Light", "Fixed", kLightCommon, {{"Null Emittance", "Null Emittance", false}}, {}},
        {"Pinhole Camera",
         "Fixed",
         {{"Resolution", T::String, "500x500"},
          {"Focal Length (mm)", T::Real, "35"},
          {"Film Height (mm)", T::Real, "25"},
          {"Projection", T::String, "Planar"},
          {"f-number", T::String, "Pinhole"},
          {"Focus Distance", T::Real, "1"},
          {"Frame", T::Transform, "1 0 0 0 0 1 0 0 0 0 1 0"}},
         {},
         {}},
        // Settings: ray tracers, irradiance estimators, filters, scene globals
        {"Ray Tracers", "Fixed", {{"Active", T::String, "Standard Ray Tracer"}}, {}, {}},
        {"Standard Ray Tracer",
         "Ray Tracer",
         {{"Super Sampling", T::String, "None"},
          {"Image Filename", T::String, ""},
          {"Linear Lightflow", T::Boolean, "1"},
          {"Irradiance Precomputation", T::Integer, "1"},
          {"Max Passes", T::Integer, "1"},
          {"Trace Depth", T::Integer, "5"}},
         {},
         {"Stop Tracing Next Pass"}},
        {"Threaded Ray Tracer",
         "Ray Tracer",
         {{"Threads", T::Integer, "2"}},
         {},
         {"Stop Tracing Next Pass"},
         "Ray Tracer",
         AddNaming::Numbered},
        {"Irradiance Estimators", "Fixed", {}, {}, {}, "Estimator", AddNaming::ByKind},
        {"Density Estimation", "Estimator", {}, {}, {"Reset Cache", "Lock Cache"}},
        {"Diffuse Interreflection", "Estimator", {{"Samples", T::Integer, "100"}}, {}, {"Reset Cache", "Lock Cache"}},
        {"Filters", "Fixed", {}, {}, {}, "Filter", AddNaming::ByKind},
        {"Simple Tone Mapping",
         "Filter",
         {{"Enabled", T::Boolean, "1"},
          {"Method", T::String, "Simple"},
          {"Exposure", T::Real, "1"},
          {"Gamma", T::Real, "1"},
          {"Bright Multiplier", T::Real, "1"},
          {"Dark Multiplier", T::Real, "1"}},
         {},
         {}},
        {"Scene", "Fixed", {}, {{"Default Global Settings", "Global Settings", false}}, {"GenerateSun *", "UpdateSky"}},
        {"Global Settings",
         "Fixed",
         {{"Compute Volume Transfer", T::Boolean, "0"},
          {"Linear Lightflow", T::Boolean, "1"},
          {"Sky Frame", T::Transform, "1 0 0 0 0 1 0 0 0 0 1 0"},
          {"Background Type", T::String, "Background Color"},
          {"Sky Turbidity", T::Real, "2"},
          {"Sky Intensity", T::Real, "1"},
          {"Background Color", T::RGB, "0 0 0"},
          {"Sun Direction", T::String, "0 0 1"}},
         {{"Background Image", "Background Image", false}, {"Location", "Location", false}},
         {}},
        {"Background Image", "Fixed", {{"Filename", T::String, ""}}, {}, {}},
        {"Location",
         "Fixed",
         {{"Latitude", T::Real, "0"},
          {"Longitude", T::Real, "0"},
          {"Timezone", T::Real, "0"},
          {"Time", T::String, "12:00:00"},
          {"Date", T::String, "00/00/2000"}},
         {},
         {}},
    };
    // Find, FindParam and HasCommand all read this same vector. Adding a kind means adding an
    // entry here, and a role without a null kind also needs no change to NullKindOf.
    return table;
}

// A whole finite number in the "C" locale, nothing around it.
bool IsNumber(std::string_view text) {
    // from_chars reads "inf" and "nan", which isfinite then refuses. A leading '+' or a
    // surrounding blank fails because the whole text must be used. So "1.5" passes, while "1.5 "
    // and "nan" do not.
    double value;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

bool IsInteger(std::string_view text) {
    // Empty text fails, and so does a value beyond int, which from_chars reports as out of range.
    int value;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Exactly two digits with a value in [low, high].
bool IsTwoDigits(std::string_view text, int low, int high) {
    // "07" checked against [1, 12] gives 7 and passes. "7" fails on length alone.
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
    int value = (text[0] - '0') * 10 + (text[1] - '0');
    return value >= low && value <= high;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    // Splits at every single blank, so two blanks in a row give an empty word. That word then
    // fails the checks that follow. Empty text gives one empty word.
    for (std::size_t start = 0;;) {
        std::size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank - start));
        if (blank == std::string_view::npos) return words;
        start = blank + 1;
    }
}

// "<longitude> <latitude> GT<time zone> DD-MM-YYYY HH:MM:SS", as the scene's sun is asked for.
bool IsSunPlaceAndTime(std::string_view text) {
    std::vector<std::string_view> w = Words(text);
    // There must be exactly five words, which also rules out doubled or trailing blanks.
    if (w.size() != 5 || !IsNumber(w[0]) || !IsNumber(w[1])) return false;
    // The zone number must directly follow "GT". "GT2" and "GT-2" pass, but "GT+2" does not,
    // because from_chars refuses '+'.
    if (!w[2].starts_with("GT") || !IsInteger(w[2].substr(2))) return false;
    std::string_view date = w[3], time = w[4];
    // The date must be two-digit day, dash, two-digit month, dash, then any integer as the year.
    // The time must be exactly eight characters, HH:MM:SS, and the seconds field allows 60.
    return date.size() > 6 && date[2] == '-' && date[5] == '-' && IsTwoDigits(date.substr(0, 2), 1, 31) &&
           IsTwoDigits(date.substr(3, 2), 1, 12) && IsInteger(date.substr(6)) && time.size() == 8 && time[2] == ':' &&
           time[5] == ':' && IsTwoDigits(time.substr(0, 2), 0, 23) && IsTwoDigits(time.substr(3, 2), 0, 59) &&
           IsTwoDigits(time.substr(6, 2), 0, 60);
}

// The arguments of the commands that take some; a misformatted argument is as
// wrong as a misspelt command.
bool ArgumentsFit(std::string_view command, std::string_view arguments) {
    // Any other starred command word has no rule here and is refused, so a new " *" command in the
    // table also needs a case here.
    if (command == "Smooth") return IsNumber(arguments);
    if (command == "GenerateSun") return IsSunPlaceAndTime(arguments);
    return false;
}

} // namespace

const KindSpec* Schema::Find(const std::string& kind) {
    for (const KindSpec& spec : Table())
        if (kind == spec.kind) return &spec;
    return nullptr;
}

// Roles not listed, such as "Fixed", "Ray Tracer", "Estimator" or "Filter", have no null kind and
// give null.
const char* Schema::NullKindOf(const std::string& role) {
    static const char* const nulls[][2] = {
        {"Texture", "Null Texture"},
        {"Material", "Null Material"},
        {"Emittance", "Null Emittance"},
        {"Intersection Modifier", "Null Intersection Modifier"},
        {"Acceptance Modifier", "Null Acceptance Modifier"},
        {"Interior", "Null Interior"},
        {"Surface", "Null Surface"},
    };
    for (auto& pair : nulls)
        if (role == pair[0]) return pair[1];
    return nullptr;
}

// The match is on the exact name. Null means the kind has no such parameter.
const ParamSpec* Schema::FindParam(const KindSpec& kind, const std::string& name) {
    for (const ParamSpec& p : kind.params)
        if (name == p.name) return &p;
    return nullptr;
}

bool Schema::HasCommand(const KindSpec& kind, const std::string& command) {
    for (const char* c : kind.commands) {
        std::string_view spec(c);
        // "Smooth *": the word, a blank and the arguments that word takes.
        if (spec.ends_with(" *")) {
            // For "Smooth *" the spec becomes "Smooth" (6 characters). "Smooth 0.5" is longer than
            // 7, starts with "Smooth", has a blank at position 6, and "0.5" is a number, so it
            // matches. "Smooth" alone fails the length check.
            spec.remove_suffix(2);
            if (command.size() > spec.size() + 1 && command.starts_with(spec) && command[spec.size()] == ' ' &&
                ArgumentsFit(spec, std::string_view(command).substr(spec.size() + 1)))
                return true;
        } else if (command == spec) {
            // Commands without " *" must match in full, so trailing arguments make them unknown.
            return true;
        }
    }
    return false;
}

} // namespace kt
