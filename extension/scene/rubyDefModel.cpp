#include "rubyDefModel.h"

#include "rubyModelMat.h"

namespace orvelle::ruby {

data::dataModelMat* rubyDefModel::CreateModelMat() {
    return new rubyModelMat(Owner());
}

} // namespace orvelle::ruby
