#pragma once
// The sample room (examples/sample_room.rb) as the tests open it in the host stand-in, and the add-on's light
// components they put into it. Its builder stays loaded, so a test's own Ruby text may add boxes with
// SampleRoom.box.

#include <ruby.h>

#include <string>

namespace orvelle::testkit {

// The host stand-in reset to a new model with the sample room built in it; answers the model.
VALUE OpenSampleRoom();
// The sample room built into the model already open (a fixture's own); answers the model.
VALUE BuildSampleRoom();

// One of the add-on's spot lights in the open model, as its light tool leaves one: a definition named `name`
// (plain text) marked as a light and carrying that name, a small square as its shape, and one instance at
// (x, y, z) inches; turned half a turn about the red axis when `pointingDown`. Answers the instance.
VALUE AddLamp(const std::string& name, double x, double y, double z, bool pointingDown = false);

} // namespace orvelle::testkit
