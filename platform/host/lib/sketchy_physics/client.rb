require "sketchy_physics/simulation"

# The older form of the physics add-on: its client class at top level, with a
# class-wide pause flag.
class SketchyPhysicsClient
  include SketchyPhysicsStandIn::Client
  @@bPause = false

  def self.pause(flag) = @@bPause = flag
  def paused? = @@bPause
end
