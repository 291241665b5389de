/*
 * Compiles a scene's texture nodes into Texture objects. MakeTexture picks a class by the node's
 * kind, reads its parameters through the helpers below, and recurses into children for weighted
 * and combined textures. Every missing node, empty slot, unknown kind, unreadable bitmap or
 * refused plug-in becomes a BlackTexture, so callers always get a texture. TextureSources supplies
 * the bitmap cache and loaded plug-ins shared by one render.
 */
#include "Textures.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BitmapImage.h"
#include "Node.h"
#include "PluginTexture.h"
#include "TextureSources.h"

namespace kt {
namespace {

// A parameter that is missing or of another type gives the fallback rather than failing.
RGB ColourParam(const Node& node, const char* name, RGB fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::RGB ? std::get<RGB>(v->data) : fallback;
}

// Non-finite values also give the fallback, so a NaN or infinite weight or index of refraction
// never reaches the shading sums.
double RealParam(const Node& node, const std::string& name, double fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Real && std::isfinite(std::get<double>(v->data)) ? std::get<double>(v->data)
                                                                                       : fallback;
}

// Missing or non-boolean parameters read as false.
bool BoolParam(const Node& node, const char* name) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Boolean && std::get<bool>(v->data);
}

class BlackTexture : public Texture {
public:
    Vec3 Colour(const ShadePoint&) const override { return {}; }
    bool IsBlack() const override { return true; }
};

class ConstantTexture : public Texture {
public:
    explicit ConstantTexture(Vec3 c) : c_(c) {}
    Vec3 Colour(const ShadePoint&) const override { return c_; }
    // Only an exact zero colour counts as black; a tiny non-zero colour does not.
    bool IsBlack() const override { return c_.x == 0 && c_.y == 0 && c_.z == 0; }

private:
    Vec3 c_;
};

class BitmapTexture : public Texture {
public:
    BitmapTexture(std::shared_ptr<const BitmapImage> image, bool inverted, bool alpha)
        : image_(std::move(image)), inverted_(inverted), alpha_(alpha) {}
    // Inverting flips each channel about 1: a colour of 0.2 reads as 0.8.
    Vec3 Colour(const ShadePoint& at) const override {
        Vec3 c = image_->Colour(at.u, at.v);
        return inverted_ ? Vec3{1 - c.x, 1 - c.y, 1 - c.z} : c;
    }
    // Without the alpha option the base Texture's scalar is used; with it, the image's alpha is
    // read at the same coordinates and inverted like the colour.
    float Scalar(const ShadePoint& at) const override {
        if (!alpha_) return Texture::Scalar(at);
        float a = image_->Alpha(at.u, at.v);
        return inverted_ ? 1 - a : a;
    }

private:
    std::shared_ptr<const BitmapImage> image_;
    bool inverted_, alpha_;
};

// Entries summed by their weights (weights need not add up to 1).
class WeightedTexture : public Texture {
public:
    void Add(std::unique_ptr<Texture> t, float w) { entries_.emplace_back(std::move(t), w); }
    Vec3 Colour(const ShadePoint& at) const override {
        Vec3 sum;
        for (const auto& [t, w] : entries_) sum += t->Colour(at) * w;
        return sum;
    }

private:
    std::vector<std::pair<std::unique_ptr<Texture>, float>> entries_;
};

// Entries multiplied: a colour attenuated by a ramp, for instance.
class CombinedTexture : public Texture {
public:
    void Add(std::unique_ptr<Texture> t) { entries_.push_back(std::move(t)); }
    Vec3 Colour(const ShadePoint& at) const override {
        Vec3 product{1, 1, 1};
        for (const auto& t : entries_) product = product * t->Colour(at);
        // An empty product would be white {1,1,1}; no entries gives black instead.
        return entries_.empty() ? Vec3{} : product;
    }

private:
    std::vector<std::unique_ptr<Texture>> entries_;
};

// Low colour facing the viewer, high colour at grazing angles, by Fresnel reflectance.
class FresnelRampTexture : public Texture {
public:
    FresnelRampTexture(Vec3 low, Vec3 high, float ior, bool inverted)
        : low_(low), high_(high), ior_(ior > 0 ? ior : 1.5f), inverted_(inverted) {}
    Vec3 Colour(const ShadePoint& at) const override {
        // The absolute cosine makes back-facing points shade like front-facing ones.
        float f = Reflectance(std::fabs(at.cosView));
        if (inverted_) f = 1 - f;
        return low_ * (1 - f) + high_ * f;
    }

private:
    // Averages the s- and p-polarised Fresnel terms for unpolarised light. With ior 1.5 head-on
    // (cosI 1): sinT2 0, cosT 1, rs -0.2, rp 0.2, giving 0.04, so the colour is 0.96 low plus 0.04
    // high; at grazing (cosI 0) both terms are -1 and the result is 1, all high.
    float Reflectance(float cosI) const {
        float sinT2 = (1 - cosI * cosI) / (ior_ * ior_);
        // When the index is below 1, steep angles give sinT2 of 1 or more: total internal
        // reflection, full reflectance, and no square root of a negative.
        if (sinT2 >= 1) return 1;
        float cosT = std::sqrt(1 - sinT2);
        float rs = (cosI - ior_ * cosT) / (cosI + ior_ * cosT), rp = (ior_ * cosI - cosT) / (ior_ * cosI + cosT);
        return 0.5f * (rs * rs + rp * rp);
    }
    Vec3 low_, high_;
    float ior_;
    bool inverted_;
};

} // namespace

std::unique_ptr<Texture> MakeTexture(const Node* node, TextureSources& sources) {
    // A slot stands for its first child only; an empty slot becomes null and so a black texture.
    if (node && node->IsSlot()) node = node->Children().empty() ? nullptr : node->Children()[0].get();
    if (!node) return std::make_unique<BlackTexture>();
    std::string kind = node->Kind().kind;
    if (kind == "Constant Texture")
        return std::make_unique<ConstantTexture>(ToVec(ColourParam(*node, "Color", {1, 1, 1})));
    // A wireframe texture shades as a flat colour, its "Inner Color", black by default.
    if (kind == "Wireframe Texture")
        return std::make_unique<ConstantTexture>(ToVec(ColourParam(*node, "Inner Color", {0, 0, 0})));
    if (kind == "Bitmap Texture") {
        const Value* file = node->Param("Filename");
        auto image =
            file && file->type == ValueType::String ? sources.bitmaps.Get(std::get<std::string>(file->data)) : nullptr;
        // A missing or non-string filename, or an image the cache does not give, leaves the
        // texture black rather than failing the render.
        if (!image) return std::make_unique<BlackTexture>();
        return std::make_unique<BitmapTexture>(image, BoolParam(*node, "Inverted"), BoolParam(*node, "Alpha Channel"));
    }
    if (kind == "Weighted Texture") {
        auto weighted = std::make_unique<WeightedTexture>();
        const auto& children = node->Children();
        // Weights are read as "Weight #0", "Weight #1" and so on by child index, each 1 when
        // absent, so two unweighted children add their full colours.
        for (std::size_t i = 0; i < children.size(); ++i)
            weighted->Add(MakeTexture(children[i].get(), sources),
                          static_cast<float>(RealParam(*node, "Weight #" + std::to_string(i), 1.0)));
        return weighted;
    }
    if (kind == "Combined Texture") {
        auto combined = std::make_unique<CombinedTexture>();
        for (const auto& child : node->Children()) combined->Add(MakeTexture(child.get(), sources));
        return combined;
    }
    if (kind == "Fresnel Ramp Texture")
        return std::make_unique<FresnelRampTexture>(
            ToVec(ColourParam(*node, "Low Color", {0, 0, 0})), ToVec(ColourParam(*node, "High Color", {1, 1, 1})),
            static_cast<float>(RealParam(*node, "Index of Refraction", 1.5)), BoolParam(*node, "Inverted Attenuation"));
    // When the plug-in does not make the texture, control falls through to the black texture
    // below.
    if (kind == "Plugin Texture")
        if (auto texture = PluginTexture::Make(*node, sources)) return texture;
    // Every other kind, the "Null Texture" among them, ends here as black.
    return std::make_unique<BlackTexture>();
}

} // namespace kt
