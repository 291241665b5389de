// A texture evaluated by a texture plug-in's object at every shading sample.
// The object is made and given its parameters when the render compiles its
// textures, before any pass starts, and is only evaluated (a const call, safe
// from every render thread) after that.
#pragma once
#include <memory>

#include "Texture.h"
#include "TexturePlugin.h"

namespace kt {

class Node;
struct TextureSources;

class PluginTexture : public Texture {
public:
    explicit PluginTexture(TexturePlugin::Object object) : object_(std::move(object)) {}
    // From a "Plugin Texture" object: the plug-in named by its "Plugin"
    // parameter, with each of the object's other parameters set by name. A
    // plug-in that is not loaded gives a black texture and a report.
    static std::unique_ptr<Texture> Make(const Node& node, TextureSources& sources);

    Vec3 Colour(const ShadePoint& at) const override;

private:
    TexturePlugin::Object object_;
};

} // namespace kt
