#pragma once
// The geometry walk's theaDefModel: it holds the Ruby values of the walk and is
// registered with the render operation's owner list for its whole life.

#include "Markable.h"
#include "theaDefModel.h"

namespace orvelle::ruby {

class rubyDefModel : public thea::theaDefModel, public Markable {
public:
    explicit rubyDefModel(iface::IMarkList* owner) : Markable(owner) {}

    // Buckets of the Ruby side, registered with the same owner.
    data::dataModelMat* CreateModelMat() override;
};

} // namespace orvelle::ruby
