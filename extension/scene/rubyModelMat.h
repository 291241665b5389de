#pragma once
// The geometry walk's theaModelMat: it holds the Ruby values of the walk and is
// registered with the render operation's owner list for its whole life.

#include "Markable.h"
#include "theaModelMat.h"

namespace orvelle::ruby {

class rubyModelMat : public thea::theaModelMat, public Markable {
public:
    explicit rubyModelMat(iface::IMarkList* owner) : Markable(owner) {}
};

} // namespace orvelle::ruby
