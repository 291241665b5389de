/*
 * Draws the model geometry that shows a light by calling the host's geometry API through
 * entities_. Discs are circles closed into faces, and AddCone fans triangles from an apex to a
 * disc's edges. Each host value made along the way is wrapped in a SmartRubyPointer from values_,
 * so it stays held while later calls use it. Spot cones take their length from the base radius and
 * half angle; the IES web scales samples by the profile's average.
 */
#include "LightProxy.h"

#include "IES.h"
#include "RubyDictionary.h"

#include <algorithm>
#include <cmath>

namespace orvelle::ruby {
namespace {

constexpr double kSpotPi = 3.1415925;
constexpr double kWebPi = 3.1415926;
constexpr int kDiscSegments = 18;
constexpr int kConeSegments = 24;
// A cone with no opening gets a tiny base at a fixed distance.
constexpr double kClosedConeRadius = 0.01;
constexpr double kClosedFalloffDistance = 5;
constexpr double kClosedHotspotDistance = 7.5;
constexpr double kShortestWebLine = 0.01;

// Distance along +Z at which a cone of this half angle, in degrees, widens to `radius`; a zero
// angle never does and takes closedDistance instead. Example: radius 10 and half angle 45 give
// about 10.
double ConeDistance(double radius, double halfAngle, double closedDistance) {
    return halfAngle == 0 ? closedDistance : radius / std::tan(halfAngle * kSpotPi / 180);
}

} // namespace

LightProxy::LightProxy(RubyValueSet* values, VALUE entities)
    : values_(values), entities_(values, entities), names_(RubyDictionary::Instance()) {}

VALUE LightProxy::NewPoint(double x, double y, double z) const {
    SmartRubyPointer type(values_, names_->cls_Geom_Point3d);
    return type.Call(names_->id_new, x, y, z);
}

VALUE LightProxy::NewVector(double x, double y, double z) const {
    SmartRubyPointer type(values_, names_->cls_Geom_Vector3d);
    return type.Call(names_->id_new, x, y, z);
}

VALUE LightProxy::AddDisc(VALUE center, VALUE normal, double radius, int segments) {
    // The edges are held so they stay alive while add_face closes them; the face is returned.
    SmartRubyPointer edges(values_, entities_.Call(names_->id_add_circle, center, normal, radius, segments));
    return entities_.Call(names_->id_add_face, edges.Value());
}

void LightProxy::DrawPoint(double radius) {
    SmartRubyPointer origin(values_, names_->cls_ORIGIN);
    AddDisc(origin.Value(), names_->cls_Y_AXIS, radius, kDiscSegments);
    AddDisc(origin.Value(), names_->cls_Z_AXIS, radius, kDiscSegments);
    SmartRubyPointer end(values_, origin.Call(names_->id_offset, names_->cls_Y_AXIS, -radius));
    entities_.Call(names_->id_add_line, origin.Value(), end.Value());
}

void LightProxy::AddCone(VALUE apex, VALUE face) {
    SmartRubyPointer holder(values_, face);
    SmartRubyPointer edges(values_, holder.Call(names_->id_edges));
    // Anything but an array, or an empty one, draws nothing.
    if (!RB_TYPE_P(edges.Value(), T_ARRAY)) return;
    const long count = RARRAY_LEN(edges.Value());
    if (count == 0) return;
    auto startOf = [&](long j) {
        // Taking j modulo count pairs the last edge's start with the first's, closing the fan.
        SmartRubyPointer edge(values_, rb_ary_entry(edges.Value(), j % count));
        SmartRubyPointer vertex(values_, edge.Call(names_->id_start));
        return vertex.Call(names_->id_position);
    };
    for (long j = 0; j < count; ++j) {
        SmartRubyPointer p1(values_, startOf(j));
        SmartRubyPointer p2(values_, startOf(j + 1));
        for (VALUE end : {p1.Value(), p2.Value()}) {
            SmartRubyPointer line(values_, entities_.Call(names_->id_add_line, apex, end));
            // Each apex line is set soft, and is added once from each of its two neighbouring
            // edges.
            line.Call(names_->id_soft_set, true);
        }
        entities_.Call(names_->id_add_face, apex, p1.Value(), p2.Value());
    }
}

void LightProxy::DrawSpot(double radius, double falloffDegrees, double hotspotDegrees) {
    const double falloffHalf = falloffDegrees / 2, hotspotHalf = hotspotDegrees / 2;
    const double falloffDistance = ConeDistance(radius, falloffHalf, kClosedFalloffDistance);
    double hotspotDistance = ConeDistance(radius, hotspotHalf, kClosedHotspotDistance);
    // Equal distances would put both discs in one plane; the nudge keeps them apart. Example:
    // radius 10, falloff 60 and hotspot 40 give about 17.3 and 27.5.
    if (hotspotDistance == falloffDistance) hotspotDistance += 0.1;

    SmartRubyPointer apex(values_, NewPoint(0, 0, 0));
    SmartRubyPointer falloffCenter(values_, NewPoint(0, 0, falloffDistance));
    SmartRubyPointer hotspotCenter(values_, NewPoint(0, 0, hotspotDistance));
    SmartRubyPointer falloff(values_, AddDisc(falloffCenter.Value(), names_->cls_Z_AXIS,
                                              falloffHalf == 0 ? kClosedConeRadius : radius, kConeSegments));
    SmartRubyPointer hotspot(values_, AddDisc(hotspotCenter.Value(), names_->cls_Z_AXIS,
                                              hotspotHalf == 0 ? kClosedConeRadius : radius, kConeSegments));
    AddCone(apex.Value(), falloff.Value());
    AddCone(apex.Value(), hotspot.Value());
}

void LightProxy::DrawIesWeb(double radius, const IES& profile) {
    // Clamped to at least 0.1 so a zero or negative average cannot divide by zero or flip the
    // lengths.
    const float average = std::max(profile.GetAverageIntensity(), 0.1f);
    SmartRubyPointer transformation(values_, names_->cls_Geom_Transformation);
    SmartRubyPointer origin(values_, NewPoint(0, 0, 0));
    SmartRubyPointer up(values_, NewPoint(0, 0, 1));
    SmartRubyPointer zAxis(values_, NewVector(0, 0, 1));
    SmartRubyPointer yAxis(values_, NewVector(0, 1, 0));
    // Eight half-planes 45 degrees apart, from -180 to 135, each sampled every 30 degrees from 0
    // to 180 vertical.
    for (int h = -180; h < 180; h += 45) {
        SmartRubyPointer turn(
            values_, transformation.Call(names_->id_rotation, origin.Value(), zAxis.Value(), h * kWebPi / 180));
        SmartRubyPointer previous(values_, Qnil);
        for (int v = 0; v <= 180; v += 30) {
            // A sample equal to the average reaches exactly `radius`; one twice the average
            // reaches twice as far.
            const double length = profile.GetIntensity(static_cast<float>(v), static_cast<float>(h)) * radius / average;
            // A profile of huge values must not put an infinite point into the model.
            if (!(length > kShortestWebLine) || !std::isfinite(length)) {
                // NaN also fails the comparison; clearing previous keeps the next sample from
                // closing a triangle across the gap.
                previous = Qnil;
                continue;
            }
            SmartRubyPointer tilt(
                values_, transformation.Call(names_->id_rotation, origin.Value(), yAxis.Value(), v * kWebPi / 180));
            // Up is tilted about Y by the vertical angle, then turned about Z by the horizontal
            // one, so vertical 0 points along +Z whatever the turn.
            SmartRubyPointer tilted(values_, tilt.Call(names_->id_mul, up.Value()));
            SmartRubyPointer direction(values_, turn.Call(names_->id_mul, tilted.Value()));
            SmartRubyPointer towards(values_, origin.Call(names_->id_vector_to, direction.Value()));
            SmartRubyPointer q(values_, origin.Call(names_->id_offset, towards.Value(), length));
            entities_.Call(names_->id_add_line, origin.Value(), q.Value());
            // Consecutive samples of one half-plane close a triangle with the origin.
            if (!NIL_P(previous.Value()))
                entities_.Call(names_->id_add_face, origin.Value(), q.Value(), previous.Value());
            previous = q.Value();
        }
    }
}

void LightProxy::DrawProjector(double depth, double width, double height) {
    // Example: width 20 and height 10 put the corners at x ±10 and y ±5, all at z = depth.
    const double x = width / 2, y = height / 2;
    SmartRubyPointer apex(values_, NewPoint(0, 0, 0));
    SmartRubyPointer c1(values_, NewPoint(x, y, depth));
    SmartRubyPointer c2(values_, NewPoint(-x, y, depth));
    SmartRubyPointer c3(values_, NewPoint(-x, -y, depth));
    SmartRubyPointer c4(values_, NewPoint(x, -y, depth));
    entities_.Call(names_->id_add_face, c1.Value(), c2.Value(), c3.Value(), c4.Value());
    const VALUE corners[] = {c1.Value(), c2.Value(), c3.Value(), c4.Value()};
    // The (i + 1) % 4 wraps the last side back to the first corner.
    for (int i = 0; i < 4; ++i) entities_.Call(names_->id_add_face, apex.Value(), corners[i], corners[(i + 1) % 4]);
}

} // namespace orvelle::ruby
