#pragma once
#include "reference_data.h"

namespace orvelle::iface {

// Root of every counted interface that crosses between the extension and the GUI library.
class IPublicInterface : public reference_data {};

} // namespace orvelle::iface
