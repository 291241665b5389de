/*
 * Wraps a texture plug-in's object as a renderer texture. Make looks up the plug-in named by the
 * node's "Plugin" parameter, makes an object and hands it each of the node's other parameters. It
 * reports any lookup, creation or parameter it could not use, and returns null when the lookup or
 * creation fails. Colour then packs a shading point into the plug-in's evaluation context and
 * returns the colour the plug-in writes.
 */
#include "PluginTexture.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Node.h"
#include "TextureSources.h"

namespace kt {
namespace {

// A number of the scene set on the plug-in's parameter of that name, when the
// parameter is offered and of a kind the number fits.
bool SetParameter(TheaPlugin::Texture& object, const std::string& name, const Value& value) {
    int index = object.FindParameter(name.c_str());
    if (index < 0) return false;
    // Values that are neither Real nor Integer become NaN, which both branches below refuse.
    double number = value.type == ValueType::Real      ? std::get<double>(value.data)
                    : value.type == ValueType::Integer ? std::get<int>(value.data)
                                                       : std::nan("");
    switch (object.GetParameterType(index)) {
    case TheaPlugin::kParameterReal:
        // The check runs after narrowing, so a double beyond float range, such as 1e40, becomes
        // infinite and is refused.
        return std::isfinite(static_cast<float>(number)) && object.SetRealParameter(index, static_cast<float>(number));
    case TheaPlugin::kParameterInteger:
        // Only whole numbers within int range are taken: 2.5 and 3e9 are refused, and 4.0 gives 4.
        return std::isfinite(number) && number == std::trunc(number) && number >= std::numeric_limits<int>::min() &&
               number <= std::numeric_limits<int>::max() && object.SetIntegerParameter(index, static_cast<int>(number));
    default:
        return false; // a parameter the plug-in does not offer
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::unique_ptr<Texture> PluginTexture::Make(const Node& node, TextureSources& sources) {
    const Value* named = node.Param("Plugin");
    // A missing or non-string parameter leaves the name empty, and it is looked up like any other
    // name.
    std::string name = named && named->type == ValueType::String ? std::get<std::string>(named->data) : "";
    // When no plug-ins are available, every plug-in texture is reported missing.
    auto plugin = sources.plugins ? sources.plugins->Find(name) : nullptr;
    if (!plugin) {
        sources.missingPlugins.insert(name);
        sources.Report("Texture plug-in " + Quoted(name) +
                       " named by a material is not loaded; the texture renders black");
        return nullptr;
    }
    TexturePlugin::Object object = plugin->NewObject();
    if (!object) {
        ++sources.plugInProblems;
        sources.Report("Texture plug-in " + Quoted(name) + " made no texture; the texture renders black");
        return nullptr;
    }
    for (const auto& [key, value] : node.Params()) {
        // "Plugin" only picks the plug-in and is not passed on to it.
        if (key == "Plugin" || SetParameter(*object, key, value)) continue;
        ++sources.plugInProblems;
        sources.Report("Texture plug-in " + Quoted(name) + " refused the parameter " + Quoted(key) + " = " +
                       ToText(value) + "; it keeps its default");
    }
    return std::make_unique<PluginTexture>(std::move(object));
}

Vec3 PluginTexture::Colour(const ShadePoint& at) const {
    const float direction[3] = {at.view.x, at.view.y, at.view.z};
    const float point[3] = {at.position.x, at.position.y, at.position.z};
    // The engine's hit record as plug-ins read it: the hit point at its fixed offset.
    alignas(16) unsigned char hit[TheaPlugin::kHitRecordMinimumSize] = {};
    std::memcpy(hit + TheaPlugin::kHitRecordPointOffset, point, sizeof point);
    float colour[3] = {0, 0, 0};
    // Off a surface the plug-in gets no hit record, only the direction and the point.
    const TheaPlugin::TextureEvaluationContext context{direction, at.onSurface ? hit : nullptr, point, colour};
    object_->Evaluate(&context);
    // NaN or infinite channels from the plug-in become 0.
    auto finite = [](float c) {
        return std::isfinite(c) ? c : 0.0f;
    };
    return {finite(colour[0]), finite(colour[1]), finite(colour[2])};
}

} // namespace kt
