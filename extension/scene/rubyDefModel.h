#pragma once
// The geometry walk's theaDefModel: it holds the Ruby values of the walk and is
// registered with the render operation's owner list for its whole life. Its buckets
// hold numbers only, so they are plain ones and register nothing.

#include "Markable.h"
#include "MaterialAdapters.h"
#include "theaDefModel.h"

#include <ruby.h>

namespace orvelle::ruby {

class rubyDefModel : public thea::theaDefModel, public Markable {
public:
    explicit rubyDefModel(iface::IMarkList* owner) : Markable(owner) {}

    // The definition walk (GeometryWalk.cpp): faces in the collection's own
    // coordinates, component instances recorded as placements, lights collected.
    bool FillFromEntities(VALUE hostModel, iface::ILibrary* library);
    bool FillFromSelection(VALUE hostModel, iface::ILibrary* library);
    // False only for a nil container; with `ignoreLayers` hidden layers and
    // unrendered layers still count.
    bool Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library,
              bool ignoreLayers, walk::MaterialAdapters* adapters = nullptr);
    // One filled definition model for every definition with a visible instance,
    // registered with this model's owner.
    thea::DefinitionModels CollectDefinitions(VALUE hostModel, iface::ILibrary* library);
};

} // namespace orvelle::ruby
