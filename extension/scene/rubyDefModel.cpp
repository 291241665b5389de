#include "rubyDefModel.h"

#include "rubyModelMat.h"

namespace orvelle::ruby {

thea::theaModelMat* rubyDefModel::CreateModelMat() {
    return new rubyModelMat(Owner());
}

} // namespace orvelle::ruby
