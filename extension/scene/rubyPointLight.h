#pragma once
#include "rubyLight.h"

namespace orvelle::ruby {

// A light shining all round from a sphere of its radius.
class rubyPointLight : public rubyLight {
public:
    rubyPointLight(VALUE instance, iface::IMarkList* owner);
    void BuildProxyGeometry() override;
};

} // namespace orvelle::ruby
