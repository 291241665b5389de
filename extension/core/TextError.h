#pragma once
// An error that ends a scene build and says why to the user as a text of the list; what() is for the log.

#include "ExtensionTexts.h"

#include <stdexcept>
#include <string>

namespace orvelle {

class TextError : public std::runtime_error {
public:
    TextError(const std::string& logged, iface::ExtensionText text);
    const iface::ExtensionText& Text() const { return text_; }

private:
    iface::ExtensionText text_;
};

} // namespace orvelle
