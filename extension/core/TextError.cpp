/*
 * Pairs the logged message, which runtime_error keeps, with the user's text.
 */
#include "TextError.h"

#include <utility>

namespace orvelle {

TextError::TextError(const std::string& logged, iface::ExtensionText text)
    : std::runtime_error(logged), text_(std::move(text)) {}

} // namespace orvelle
