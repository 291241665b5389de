#include "rubyModel.h"

#include "rubyModelMat.h"

namespace orvelle::ruby {

data::dataModelMat* rubyModel::CreateModelMat() {
    return new rubyModelMat(Owner());
}

} // namespace orvelle::ruby
