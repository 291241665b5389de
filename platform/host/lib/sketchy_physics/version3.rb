require "sketchy_physics/simulation"

# The version 3 form of the physics add-on: its client inside its module.
module MSketchyPhysics3
  class SketchyPhysicsClient
    include SketchyPhysicsStandIn::Client

    def paused? = false
  end
end
