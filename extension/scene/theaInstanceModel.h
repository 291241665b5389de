#pragma once
// One placement of a component definition inside a definition model.

#include "Transform4x4.h"
#include "reference_data.h"
#include "theaMaterial.h"

#include <cstdint>

namespace orvelle::thea {

class theaInstanceModel : public reference_data {
public:
    std::int32_t definitionId = 0;
    Frame frame = IdentityFrame;
    reference_pointer<theaMaterial> material;
};

} // namespace orvelle::thea
