#pragma once
// The geometry walk's theaModel: it holds the Ruby values of the walk and is
// registered with the render operation's owner list for its whole life.

#include "Markable.h"
#include "theaModel.h"

namespace orvelle::ruby {

class rubyModel : public thea::theaModel, public Markable {
public:
    explicit rubyModel(iface::IMarkList* owner) : Markable(owner) {}

    // Buckets of the Ruby side, registered with the same owner.
    data::dataModelMat* CreateModelMat() override;
};

} // namespace orvelle::ruby
