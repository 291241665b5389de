#include "SampleRoom.h"

#include "EmbeddedRuby.h"

#include <sstream>

namespace orvelle::testkit {

VALUE OpenSampleRoom() {
    Eval("require 'host'; Host.reset!; Sketchup.file_new");
    return BuildSampleRoom();
}

VALUE BuildSampleRoom() {
    return Eval("load '" ORVELLE_SOURCE_DIR "/examples/sample_room.rb'; SampleRoom.build");
}

VALUE AddLamp(const std::string& name, double x, double y, double z, bool pointingDown) {
    std::ostringstream ruby;
    ruby << "m = Sketchup.active_model; d = m.definitions.add('" << name << "'); "
         << "d.set_attribute('Kerkythea', 'Light_GUID', 6); d.set_attribute('KT_Light', 'name', '" << name << "'); "
         << "d.entities.add_face([-4, -4, 0], [4, -4, 0], [4, 4, 0], [-4, 4, 0]); "
         << "at = Geom::Transformation.new([" << x << ", " << y << ", " << z << "]); "
         << (pointingDown ? "at = at * Geom::Transformation.rotation(ORIGIN, X_AXIS, Math::PI); " : "")
         << "m.entities.add_instance(d, at)";
    return Eval(ruby.str());
}

} // namespace orvelle::testkit
