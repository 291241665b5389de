#pragma once
// The shapes that show a light in the model, drawn into its definition's
// entities in inches, with the light at the origin looking along +Z.

#include "RubyValueSet.h"
#include "SmartRubyPointer.h"

#include <ruby.h>

class IES;

namespace orvelle::ruby {

class RubyDictionary;

class LightProxy {
public:
    // Cells for the drawing's host values come from `values`.
    LightProxy(RubyValueSet* values, VALUE entities);

    // Two discs through the origin, normal to Y and to Z, and a line towards -Y.
    void DrawPoint(double radius);
    // Two cones of equal base radius; the narrower angle gives the longer cone.
    void DrawSpot(double radius, double falloffDegrees, double hotspotDegrees);
    // Eight half-planes of intensity samples, scaled so the average reaches `radius`.
    void DrawIesWeb(double radius, const IES& profile);
    // A pyramid `depth` deep with a `width` x `height` base.
    void DrawProjector(double depth, double width, double height);

private:
    VALUE NewPoint(double x, double y, double z) const;
    VALUE NewVector(double x, double y, double z) const;
    // The circle's edges, closed by a face.
    VALUE AddDisc(VALUE center, VALUE normal, double radius, int segments);
    // Soft lines and triangles from `apex` to every edge of `face`.
    void AddCone(VALUE apex, VALUE face);

    RubyValueSet* values_;
    SmartRubyPointer entities_;
    RubyDictionary* names_;
};

} // namespace orvelle::ruby
