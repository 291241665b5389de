/*
 * Builds, once per model, the shading description a renderer queries at each hit. Make reads the
 * model's flags, its first Material, Acceptance Modifier and Emittance children, and AddMaterial
 * flattens a Layered Material into one Layer per entry, each with the lobes that Scatter may pick.
 * Reflect, Diffuse and Transmission sum every layer weighted by WeightOf. Scatter picks a single
 * lobe by the share of light it carries. Emission returns the emitter texture times emitScale,
 * which Make sets only for per-area power.
 */
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Node.h"
#include "Textures.h"

namespace kt {
namespace {

// Falls back when the parameter is absent, is not a real, or is NaN or infinite, so bad scene
// numbers never reach shading.
double Real(const Node& node, const std::string& name, double fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Real && std::isfinite(std::get<double>(v->data)) ? std::get<double>(v->data)
                                                                                       : fallback;
}

std::string Text(const Node& node, const char* name) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::String ? std::get<std::string>(v->data) : std::string();
}

// Share of light a boundary reflects, arriving at cosI from the side of index n1 towards n2; 1 past the
// critical angle.
float Fresnel(float cosI, float n1, float n2) {
    // Snell's law gives sinT2; the result averages the s and p reflectances. At normal incidence
    // from 1 into 1.5: rs = -0.5/2.5 = -0.2 and rp = 0.2, giving 0.5 x (0.04 + 0.04) = 0.04.
    float eta = n1 / n2, sinT2 = eta * eta * (1 - cosI * cosI);
    if (sinT2 >= 1) return 1;
    float cosT = std::sqrt(1 - sinT2);
    float rs = (n1 * cosI - n2 * cosT) / (n1 * cosI + n2 * cosT),
          rp = (n2 * cosI - n1 * cosT) / (n2 * cosI + n1 * cosT);
    return 0.5f * (rs * rs + rp * rp);
}

// Share of light a thin pane of that index reflects, its two faces and the light going to and fro between
// them counted; it passes the rest.
float PaneReflectance(float cosI, float ior) {
    float f = Fresnel(std::clamp(cosI, 0.0f, 1.0f), 1, ior);
    // A face reflecting f, plus the light bouncing between the two faces, sums to 2f/(1+f). For f
    // = 0.04 that is 0.08/1.04, about 0.077.
    return 2 * f / (1 + f);
}

// A direction about `axis` from a Phong lobe of that exponent; the axis itself for a sharp lobe.
Vec3 Spread(Vec3 axis, float exponent, Random& random) {
    // A NaN or non-positive exponent fails the test and returns the axis, as does a very large
    // exponent. cosT = u^(1/(n+1)) follows a cos^n lobe: for n = 1 and u = 0.25, cosT = 0.5.
    if (!(exponent > 0) || exponent >= 1e5f) return axis;
    Vec3 a, b;
    Basis(axis, a, b);
    float cosT = std::pow(random.Next(), 1 / (exponent + 1)), sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = 2 * kPi * random.Next();
    return Normalize(axis * cosT + a * (sinT * std::cos(phi)) + b * (sinT * std::sin(phi)));
}

bool Flag(const Node& node, const char* name, bool fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Boolean ? std::get<bool>(v->data) : fallback;
}

// Returns the first matching child in child order; any later child of the same role is ignored.
const Node* ChildOfRole(const Node& node, const char* role) {
    for (const auto& child : node.Children())
        if (std::string(child->Kind().role) == role) return child.get();
    return nullptr;
}

// Maps NaN and infinities to 0 and clamps to [0, 1], so no texture can add energy or poison a sum.
Vec3 Clamp01(Vec3 c) {
    auto f = [](float v) {
        return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    };
    return {f(c.x), f(c.y), f(c.z)};
}

} // namespace

std::unique_ptr<Surface> Surface::Make(const Node& model, TextureSources& sources) {
    auto surface = std::make_unique<Surface>();
    surface->visible = Flag(model, "Visible", true);
    surface->castsShadow = Flag(model, "Shadow Caster", true);
    if (const Node* material = ChildOfRole(model, "Material")) surface->AddMaterial(*material, nullptr, sources);
    // Only the "Alpha Mapping" kind is compiled; any other modifier leaves alpha_ null, so CutAway
    // is always false.
    if (const Node* alpha = ChildOfRole(model, "Acceptance Modifier");
        alpha && alpha->Kind().kind == std::string("Alpha Mapping")) {
        surface->alpha_ = MakeTexture(alpha->Child("Texture"), sources);
        surface->alphaThreshold_ = static_cast<float>(Real(*alpha, "Threshold", 0.5));
    }
    const Node* emittance = ChildOfRole(model, "Emittance");
    std::string kind = emittance ? emittance->Kind().kind : "";
    // An IES light always lights the scene once its radiance is not black; a Diffuse Light does so
    // only while its Emitter flag is on (default on). The default power is 100 x 0.021 = 2.1. With
    // the unit "Watts", emitScale stays 0 here.
    if (kind == "Diffuse Light" || kind == "IES Light") {
        surface->emission_ = MakeTexture(emittance->Child("Radiance"), sources);
        surface->emits = !surface->emission_->IsBlack();
        bool diffuse = kind == "Diffuse Light";
        surface->lightsScene = surface->emits && (!diffuse || Flag(*emittance, "Emitter", true));
        surface->emitPower =
            diffuse ? static_cast<float>(Real(*emittance, "Power", 100) * Real(*emittance, "Efficiency", 0.021)) : 1.0f;
        const Value* unit = emittance->Param("Unit");
        surface->wattsPerArea = !diffuse || !unit || std::get<std::string>(unit->data) != "Watts";
        surface->emitScale = surface->wattsPerArea ? surface->emitPower : 0;
    }
    return surface;
}

void Surface::AddMaterial(const Node& material, std::unique_ptr<Texture> weight, TextureSources& sources) {
    std::string kind = material.Kind().kind;
    // Only children named "#..." whose role is Material become entries, each weighted by its
    // "Weight #n" child. A weight counts as given unless it is, or its slot holds, a Null Texture
    // or nothing. The recursion flattens nested layered materials into the flat layers_ list.
    if (kind == "Layered Material") {
        for (const auto& child : material.Children()) {
            const std::string& name = child->Name();
            if (!name.starts_with('#') || std::string(child->Kind().role) != "Material") continue;
            const Node* w = material.Child("Weight " + name);
            bool given = w && !(w->IsSlot() ? w->Children().empty() ||
                                                  w->Children()[0]->Kind().kind == std::string("Null Texture")
                                            : w->Kind().kind == std::string("Null Texture"));
            AddMaterial(*child, given ? MakeTexture(w, sources) : nullptr, sources);
        }
        return;
    }
    Layer layer;
    layer.weight = std::move(weight);
    // A lobe keeps a raw pointer to a texture the layer owns. Moving the layer into layers_ moves
    // only the unique_ptrs, not the textures, so those pointers stay valid.
    auto given = [](const std::unique_ptr<Texture>& t) {
        return t && !t->IsBlack();
    };
    auto lobe = [&](Lobe::Way way, const std::unique_ptr<Texture>& colour, float exponent, bool fresnel) {
        if (given(colour)) layer.lobes.push_back({way, colour.get(), exponent, fresnel, false});
    };
    if (kind == "Whitted Material" || kind == "Ashikhmin Material") {
        bool whitted = kind == "Whitted Material";
        layer.diffuse = MakeTexture(material.Child("Diffuse"), sources);
        layer.specular = MakeTexture(material.Child("Specular"), sources);
        // Ashikhmin's two exponents are averaged into one, so X = 100 and Y = 300 give 200.
        layer.shininess =
            whitted ? static_cast<float>(Real(material, "Shininess", 1000))
                    : static_cast<float>((Real(material, "Shininess X", 100) + Real(material, "Shininess Y", 100)) / 2);
        layer.ior = static_cast<float>(Real(material, "Index of Refraction", 1));
        // The refraction texture is built once to test it, and is kept only when it is not black.
        if (const Node* refraction = material.Child("Refraction"))
            if (!MakeTexture(refraction, sources)->IsBlack()) layer.transmit = MakeTexture(refraction, sources);
        // A sampled specular part is a glossy mirror; unsampled, it only makes highlights.
        std::string attenuation = Text(material, whitted ? "Specular Attenuation" : "Attenuation");
        // Without Specular Sampling the specular part gets no lobe, so Scatter never follows it
        // and only Reflect draws it.
        if (Flag(material, "Specular Sampling", false))
            lobe(Lobe::Way::Reflect, layer.specular, layer.shininess, attenuation == "Fresnel");
        if (whitted) {
            layer.mirror = MakeTexture(material.Child("Reflection"), sources);
            lobe(Lobe::Way::Reflect, layer.mirror, 0, false);
            layer.transmitted = MakeTexture(material.Child("Transmitted"), sources);
            // The refracted lobe is sharp (exponent 0) unless Transmitted Sampling is on.
            float spread = Flag(material, "Transmitted Sampling", false)
                               ? static_cast<float>(Real(material, "Transmitted Shininess", 1000))
                               : 0.0f;
            lobe(Lobe::Way::Refract, layer.transmitted, spread, Text(material, "Transmitted Attenuation") == "Fresnel");
        }
        lobe(Lobe::Way::Pass, layer.transmit, 0, false);
    } else if (kind == "Snell Material") {
        // Snell glass uses sharp Fresnel reflection and refraction; its fixed shininess 2000 only
        // shapes the highlight Reflect draws from the Reflection colour.
        layer.diffuse = MakeTexture(nullptr, sources);
        layer.specular = MakeTexture(material.Child("Reflection"), sources);
        layer.shininess = 2000;
        layer.transmit = MakeTexture(material.Child("Refraction"), sources);
        if (const Node* index = material.Child("Index of Refraction"))
            layer.ior = static_cast<float>(Real(*index, "Index", 1.5));
        lobe(Lobe::Way::Reflect, layer.specular, 0, true);
        lobe(Lobe::Way::Refract, layer.transmit, 0, true);
    } else if (kind == "Thin Glass Material") {
        // "Reflectance" is the pane's colour: a clear pane is white and passes nearly all light, and what it
        // reflects follows from its index alone, as glass does.
        layer.diffuse = MakeTexture(nullptr, sources);
        layer.specular = MakeTexture(nullptr, sources);
        // Neither pane lobe uses a Fresnel term. The reflect lobe is white and Scatter scales it
        // by PaneReflectance; the pass lobe carries the pane colour and the rest of the light.
        layer.transmit = MakeTexture(material.Child("Reflectance"), sources);
        layer.shininess = 2000;
        layer.ior = static_cast<float>(Real(material, "Index of Refraction", 1.5));
        layer.thinGlass = true;
        layer.lobes.push_back({Lobe::Way::Reflect, nullptr, 0, false, true});
        if (given(layer.transmit)) layer.lobes.push_back({Lobe::Way::Pass, layer.transmit.get(), 0, false, true});
    } else {
        return; // no material: the surface only blocks light
    }
    // A NaN, zero or negative index becomes 1, so Fresnel's n1/n2 and the refraction ratio stay
    // finite.
    if (!std::isfinite(layer.ior) || layer.ior <= 0) layer.ior = 1;
    if (layer.transmit && layer.transmit->IsBlack()) layer.transmit = nullptr;
    if (layer.transmitted && layer.transmitted->IsBlack()) layer.transmitted = nullptr;
    // Once any layer lets light through, the whole surface counts as see-through for Transmission
    // and MayLetRaysPass.
    seeThrough_ = seeThrough_ || layer.transmit != nullptr || layer.transmitted != nullptr || layer.thinGlass;
    layers_.push_back(std::move(layer));
}

float Surface::WeightOf(const Layer& layer, const ShadePoint& at) const {
    // An unweighted entry takes an equal share: with 3 layers, each weighs 1/3. Given weights are
    // only clamped to [0, 1], never normalised against the others.
    if (!layer.weight) return 1.0f / static_cast<float>(layers_.size());
    float w = layer.weight->Scalar(at);
    return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

Vec3 Surface::Reflect(const ShadePoint& at, Vec3 n, Vec3 toLight, Vec3 toEye) const {
    // Each layer adds Lambert, albedo/pi x cosL, plus normalised Phong, (n+2)/(2pi) x along^n x
    // cosL, around the mirror of toLight. Light from behind the normal adds nothing.
    float cosL = Dot(n, toLight);
    if (cosL <= 0) return {};
    Vec3 mirror = n * (2 * cosL) - toLight;
    float along = std::max(0.0f, Dot(mirror, toEye));
    Vec3 sum;
    for (const Layer& layer : layers_) {
        float w = WeightOf(layer, at);
        if (w <= 0) continue;
        Vec3 f = Clamp01(layer.diffuse->Colour(at)) * (cosL / kPi);
        if ((layer.thinGlass || !layer.specular->IsBlack()) && along > 0) {
            // Clamping to [1, 10000] keeps pow and the normalisation finite for zero or huge
            // shininess.
            float n = std::clamp(layer.shininess, 1.0f, 10000.0f);
            Vec3 specular = layer.thinGlass ? Vec3{1, 1, 1} * PaneReflectance(cosL, layer.ior)
                                            : Clamp01(layer.specular->Colour(at));
            f += specular * ((n + 2) / (2 * kPi) * std::pow(along, n) * cosL);
        }
        sum += f * w;
    }
    return sum;
}

Vec3 Surface::Diffuse(const ShadePoint& at) const {
    Vec3 sum;
    for (const Layer& layer : layers_) sum += Clamp01(layer.diffuse->Colour(at)) * WeightOf(layer, at);
    return sum;
}

Vec3 Surface::Transmission(const ShadePoint& at) const {
    if (!seeThrough_) return {};
    Vec3 sum;
    for (const Layer& layer : layers_) {
        float w = WeightOf(layer, at);
        // Along a shadow ray a pane counts as met straight on: its shade point has no view.
        float passes = layer.thinGlass ? 1 - PaneReflectance(at.cosView, layer.ior) : 1.0f;
        if (layer.transmit) sum += Clamp01(layer.transmit->Colour(at)) * (w * passes);
        if (layer.transmitted) sum += Clamp01(layer.transmitted->Colour(at)) * w;
    }
    // The final clamp keeps several see-through layers from passing more than all the light.
    return Clamp01(sum);
}

bool Surface::Scatter(const ShadePoint& at, Vec3 normal, Vec3 geometricNormal, bool backFace, Vec3 in, Random& random,
                      Vec3& out, Vec3& weight) const {
    struct Choice {
        const Lobe* lobe;
        Vec3 colour;
        float ior;
    };
    // At most 16 lobes are considered; any beyond that are skipped.
    constexpr int kMaxChoices = 16;
    Choice choices[kMaxChoices];
    int count = 0;
    float total = 0, cosI = std::clamp(-Dot(in, normal), 0.0f, 1.0f);
    for (const Layer& layer : layers_) {
        float w = WeightOf(layer, at);
        if (w <= 0) continue;
        // Entering the solid from outside, or leaving it through the face's back.
        float n1 = backFace ? layer.ior : 1.0f, n2 = backFace ? 1.0f : layer.ior;
        for (const Lobe& lobe : layer.lobes) {
            Vec3 c = lobe.colour ? Clamp01(lobe.colour->Colour(at)) : Vec3{1, 1, 1};
            if (lobe.pane) {
                float r = PaneReflectance(cosI, layer.ior);
                c = c * (lobe.way == Lobe::Way::Reflect ? r : 1 - r);
            }
            if (lobe.fresnel) {
                float f = Fresnel(cosI, n1, n2);
                c = c * (lobe.way == Lobe::Way::Reflect ? f : 1 - f);
            }
            c = c * w;
            // A lobe's chance is the channel mean of its colour over the total. With shares 0.2
            // and 0.6, the second is picked with chance 0.75 and its weight is colour/0.75, which
            // keeps the estimate unbiased.
            float share = (c.x + c.y + c.z) / 3;
            if (!(share > 0) || count == kMaxChoices) continue;
            choices[count++] = {&lobe, c, n1 / n2};
            total += share;
        }
    }
    if (!(total > 0)) return false;
    float pick = random.Next() * total;
    // Defaulting to the last choice covers a pick that rounding leaves at or past the total.
    const Choice* chosen = &choices[count - 1];
    for (int i = 0; i < count; ++i) {
        float share = (choices[i].colour.x + choices[i].colour.y + choices[i].colour.z) / 3;
        if (pick < share) {
            chosen = &choices[i];
            break;
        }
        pick -= share;
    }
    float chance = (chosen->colour.x + chosen->colour.y + chosen->colour.z) / 3 / total;
    weight = chosen->colour * (1 / chance);
    // Because normal faces the ray's origin, in + 2cosI n is the mirror direction.
    Vec3 mirror = in + normal * (2 * cosI);
    switch (chosen->lobe->way) {
    case Lobe::Way::Pass:
        out = in;
        return true;
    case Lobe::Way::Reflect:
        out = Spread(mirror, chosen->lobe->exponent, random);
        return Dot(out, geometricNormal) > 0; // a glossy ray sent into the surface is lost
    case Lobe::Way::Refract: {
        float eta = chosen->ior, sinT2 = eta * eta * (1 - cosI * cosI);
        // Under total internal reflection the bent ray becomes the mirror. The result must then
        // stay above the geometric surface, while a true refraction must go below it.
        Vec3 bent = sinT2 >= 1 ? mirror : Normalize(in * eta + normal * (eta * cosI - std::sqrt(1 - sinT2)));
        out = Spread(bent, chosen->lobe->exponent, random);
        return sinT2 >= 1 ? Dot(out, geometricNormal) > 0 : Dot(out, geometricNormal) < 0;
    }
    }
    return false;
}

bool Surface::CutAway(const ShadePoint& at) const {
    // Without an alpha map nothing is cut; with one, points whose value falls below the threshold
    // (default 0.5) are cut away.
    return alpha_ && alpha_->Scalar(at) < alphaThreshold_;
}

Vec3 Surface::Emission(const ShadePoint& at) const {
    // Zero unless the emittance radiance was found not black; emitScale is 0 until it is set for
    // Watts-unit emitters.
    return emits ? emission_->Colour(at) * emitScale : Vec3{};
}

} // namespace kt
