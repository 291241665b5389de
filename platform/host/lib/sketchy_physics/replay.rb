require "sketchup"

# The physics add-on's recording player: plays the transformations recorded
# on each body ("SketchyReplay" dictionary, "frames": one array of 16 numbers
# per frame) and rewinds to the first.
module SketchyReplay
  class SketchyReplay
    attr_reader :frame

    def initialize(model = Sketchup.active_model)
      @bodies = model.entities.select { |e| e.respond_to?(:transformation) && e.get_attribute("SketchyReplay", "frames") }
      @frame = 0
      @playing = true
    end

    def nextFrame(_view = nil)
      return false unless @playing
      @frame += 1
      show(@frame)
      true
    end

    def stop = @playing = false

    def rewind
      @frame = 0
      show(0)
      @playing = true
    end

    private

    def show(i)
      @bodies.each do |b|
        frames = b.get_attribute("SketchyReplay", "frames")
        b.transformation = Geom::Transformation.new(frames[[i, frames.size - 1].min]) unless frames.empty?
      end
    end
  end
end
