// The textures a scene's texture objects compile to, made apart from the Texture they all answer as, so that the
// plug-in textures that build on Texture are made here with the rest.
#pragma once
#include <memory>

#include "Texture.h"

namespace kt {

class Node;
struct TextureSources;

// From a texture object or a slot holding one; null input or the "Null
// Texture" give a black texture, never a null pointer. A "Plugin Texture"
// is made by the loaded plug-in it names.
std::unique_ptr<Texture> MakeTexture(const Node* node, TextureSources& sources);

} // namespace kt
