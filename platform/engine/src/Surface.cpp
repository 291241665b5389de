#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Node.h"

namespace kt {
namespace {

double Real(const Node& node, const std::string& name, double fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Real && std::isfinite(std::get<double>(v->data)) ? std::get<double>(v->data)
                                                                                       : fallback;
}

bool Flag(const Node& node, const char* name, bool fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Boolean ? std::get<bool>(v->data) : fallback;
}

const Node* ChildOfRole(const Node& node, const char* role) {
    for (const auto& child : node.Children())
        if (std::string(child->Kind().role) == role) return child.get();
    return nullptr;
}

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
    if (const Node* alpha = ChildOfRole(model, "Acceptance Modifier");
        alpha && alpha->Kind().kind == std::string("Alpha Mapping")) {
        surface->alpha_ = MakeTexture(alpha->Child("Texture"), sources);
        surface->alphaThreshold_ = static_cast<float>(Real(*alpha, "Threshold", 0.5));
    }
    const Node* emittance = ChildOfRole(model, "Emittance");
    std::string kind = emittance ? emittance->Kind().kind : "";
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
    if (kind == "Whitted Material" || kind == "Ashikhmin Material") {
        layer.diffuse = MakeTexture(material.Child("Diffuse"), sources);
        layer.specular = MakeTexture(material.Child("Specular"), sources);
        layer.shininess =
            kind == "Whitted Material"
                ? static_cast<float>(Real(material, "Shininess", 1000))
                : static_cast<float>((Real(material, "Shininess X", 100) + Real(material, "Shininess Y", 100)) / 2);
        if (const Node* refraction = material.Child("Refraction"))
            if (!MakeTexture(refraction, sources)->IsBlack()) layer.transmit = MakeTexture(refraction, sources);
    } else if (kind == "Snell Material") {
        layer.diffuse = MakeTexture(nullptr, sources);
        layer.specular = MakeTexture(material.Child("Reflection"), sources);
        layer.shininess = 2000;
        layer.transmit = MakeTexture(material.Child("Refraction"), sources);
    } else if (kind == "Thin Glass Material") {
        auto reflectance = MakeTexture(material.Child("Reflectance"), sources);
        layer.diffuse = MakeTexture(nullptr, sources);
        layer.specular = std::move(reflectance);
        layer.shininess = 2000;
        layer.thinGlass = true;
    } else {
        return; // no material: the surface only blocks light
    }
    if (layer.transmit && layer.transmit->IsBlack()) layer.transmit = nullptr;
    seeThrough_ = seeThrough_ || layer.transmit != nullptr || layer.thinGlass;
    layers_.push_back(std::move(layer));
}

float Surface::WeightOf(const Layer& layer, const ShadePoint& at) const {
    if (!layer.weight) return 1.0f / static_cast<float>(layers_.size());
    float w = layer.weight->Scalar(at);
    return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

Vec3 Surface::Reflect(const ShadePoint& at, Vec3 n, Vec3 toLight, Vec3 toEye) const {
    float cosL = Dot(n, toLight);
    if (cosL <= 0) return {};
    Vec3 mirror = n * (2 * cosL) - toLight;
    float along = std::max(0.0f, Dot(mirror, toEye));
    Vec3 sum;
    for (const Layer& layer : layers_) {
        float w = WeightOf(layer, at);
        if (w <= 0) continue;
        Vec3 f = Clamp01(layer.diffuse->Colour(at)) * (cosL / kPi);
        if (!layer.specular->IsBlack() && along > 0) {
            float n = std::clamp(layer.shininess, 1.0f, 10000.0f);
            f += Clamp01(layer.specular->Colour(at)) * ((n + 2) / (2 * kPi) * std::pow(along, n) * cosL);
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
        if (layer.transmit)
            sum += Clamp01(layer.transmit->Colour(at)) * w;
        else if (layer.thinGlass)
            sum += (Vec3{1, 1, 1} - Clamp01(layer.specular->Colour(at))) * w;
    }
    return Clamp01(sum);
}

bool Surface::CutAway(const ShadePoint& at) const {
    return alpha_ && alpha_->Scalar(at) < alphaThreshold_;
}

Vec3 Surface::Emission(const ShadePoint& at) const {
    return emits ? emission_->Colour(at) * emitScale : Vec3{};
}

} // namespace kt
