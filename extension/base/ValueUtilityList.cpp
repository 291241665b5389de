/*
 * The destructor is defined out of line and does only the default work.
 */
#include "ValueUtilityList.h"

namespace ui {

ValueUtilityList::~ValueUtilityList() = default;

} // namespace ui
