require "sketchup"

# A tiny stand-in of the physics add-on's simulation: every group or
# component instance whose "SPOBJ" dictionary has a "shape" falls under
# gravity onto the ground (z = 0), one fixed time step per frame. Only the
# class names and calls that renders drive are kept; the physics is a sketch.
module SketchyPhysicsStandIn
  class Simulation
    GRAVITY = 386.1 # inches per second squared
    STEP = 1.0 / 30

    attr_reader :frame

    def initialize(model = Sketchup.active_model)
      @bodies = model.entities.select { |e| e.respond_to?(:transformation) && e.get_attribute("SPOBJ", "shape") }
      @start = @bodies.to_h { |b| [b, b.transformation] }
      @speed = Hash.new(0.0)
      @frame = 0
      @running = true
    end

    def running? = @running

    def step
      return false unless @running
      @frame += 1
      @bodies.each { |b| fall(b) }
      true
    end

    def stop = @running = false

    def reset
      @start.each { |b, t| b.transformation = t if b.valid? }
      @speed.clear
      @frame = 0
    end

    private

    def fall(body)
      @speed[body] += GRAVITY * STEP
      lowest = body.bounds.min.z
      drop = [@speed[body] * STEP, lowest].min
      return if drop <= 0
      body.transform!(Geom::Transformation.translation([0, 0, -drop]))
    end
  end

  # The calls both client forms share.
  module Client
    def initialize
      @simulation = Simulation.new
    end

    def nextFrame(_view = nil) = paused? ? false : @simulation.step
    def frame = @simulation.frame
    def stop = @simulation.stop
    def resetSimulation = @simulation.reset
  end
end
