#pragma once
// The geometry walk's theaModel: it holds the Ruby values of the walk and is
// registered with the render operation's owner list for its whole life. Its buckets
// hold numbers only, so they are plain ones and register nothing.

#include "Markable.h"
#include "theaModel.h"

#include <ruby.h>

namespace orvelle::ruby {

class rubyModel : public thea::theaModel, public Markable {
public:
    explicit rubyModel(iface::IMarkList* owner) : Markable(owner) {}

    // The flat walk (GeometryWalk.cpp): every face in world coordinates, one bucket
    // per material and side, light instances sent to the engine as they are met.
    bool FillFromEntities(VALUE hostModel, iface::ILibrary* library);
    bool FillFromSelection(VALUE hostModel, iface::ILibrary* library);
    // False only for a nil container.
    bool Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library);
};

} // namespace orvelle::ruby
