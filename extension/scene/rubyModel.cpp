#include "rubyModel.h"

#include "rubyModelMat.h"

namespace orvelle::ruby {

thea::theaModelMat* rubyModel::CreateModelMat() {
    return new rubyModelMat(Owner());
}

} // namespace orvelle::ruby
