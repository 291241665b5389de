module Sketchup
  # The model's window onto the scene: a camera, a viewport in pixels, the
  # projection between them, and the drawing calls of tools (recorded, since
  # nothing is drawn on screen here).
  class View
    attr_reader :model, :vpwidth, :vpheight, :tooltip, :drawn, :invalidations, :locked_inference
    attr_accessor :animation, :drawing_color, :line_width, :line_stipple, :dynamic

    def initialize(model, width = 800, height = 600)
      @model = model
      @camera = Camera.new
      @vpwidth = width
      @vpheight = height
      @drawn = []
      @invalidations = 0
      @locked_inference = nil
      @tooltip = ""
    end

    def camera = @camera
    def camera=(c)
      @camera = c.clone
    end
    def tooltip=(t)
      @tooltip = t.to_s
    end
    def center = [@vpwidth / 2, @vpheight / 2]
    def _resize(w, h) = (@vpwidth, @vpheight = Integer(w), Integer(h))

    def invalidate
      @invalidations += 1
      self
    end
    alias refresh invalidate

    # A ray from the eye through the pixel (x, y), y growing downwards.
    def pickray(x, y)
      nx, ny = normalised(x, y)
      c = @camera
      if c.perspective?
        dir = c.direction + scaled(c.xaxis, nx) + scaled(c.yaxis, ny)
        [c.eye, dir.normalize]
      else
        origin = c.eye.offset(c.xaxis, nx * c.height / 2).offset(c.yaxis, ny * c.height / 2)
        [origin, c.direction]
      end
    end

    def screen_coords(point)
      c = @camera
      v = c.eye.vector_to(point)
      depth = v.dot(c.direction)
      sx, sy = [c.xaxis, c.yaxis].map { |a| v.dot(a) }
      if c.perspective?
        return Geom::Point3d.new(-1e9, -1e9, 0) if depth <= 1e-9
        sx /= depth
        sy /= depth
      else
        sx /= c.height / 2
        sy /= c.height / 2
      end
      h = c.perspective? ? half_height : 1.0
      Geom::Point3d.new((sx / (h * aspect) + 1) * @vpwidth / 2, (1 - sy / h) * @vpheight / 2, 0)
    end

    # The model length that px pixels cover at the depth of point.
    def pixels_to_model(px, point)
      c = @camera
      return Float(px) * c.height / @vpheight unless c.perspective?
      depth = [c.eye.vector_to(point).dot(c.direction), 1e-9].max
      Float(px) * 2 * half_height * depth / @vpheight
    end

    def lock_inference(*points)
      @locked_inference = points.empty? ? nil : points
      self
    end

    def inference_locked? = !@locked_inference.nil?

    def set_color_from_line(p1, p2)
      v = Geom::Point3d.new(p1.to_a).vector_to(p2)
      @drawing_color = if v.parallel?(X_AXIS) then Color.new(255, 0, 0)
                       elsif v.parallel?(Y_AXIS) then Color.new(0, 255, 0)
                       elsif v.parallel?(Z_AXIS) then Color.new(0, 0, 255)
                       else Color.new(0, 0, 0)
                       end
      self
    end

    %i[draw draw2d draw_lines draw_line draw_points draw_polyline draw_text].each do |m|
      define_method(m) do |*args|
        @drawn << [m, args, @drawing_color, @line_width, @line_stipple]
        self
      end
    end

    def _clear_drawn = @drawn.clear

    # Writes the view as an image file of the asked size (a plain picture of
    # the background: nothing is rendered here). Answers false on failure. As
    # the model's save does, the picture goes to a temporary file beside the
    # target and is renamed over it: a failed write leaves an earlier file whole.
    def write_image(path, width = @vpwidth, height = @vpheight, _antialias = false, _compression = 1.0)
      path, width, height = path.values_at(:filename, :width, :height) if path.is_a?(Hash)
      bytes = ImageWriter.png(Integer(width || @vpwidth), Integer(height || @vpheight))
      ModelFile.write_whole(path.to_s, bytes)
      true
    rescue SystemCallError, IOError, ArgumentError
      false
    end

    private

    def half_height = Math.tan(@camera.fov * Math::PI / 360)
    def aspect = @camera.aspect_ratio.positive? ? @camera.aspect_ratio : @vpwidth.to_f / @vpheight
    def scaled(v, f) = Geom::Vector3d.new(v.x * f, v.y * f, v.z * f)

    def normalised(x, y)
      h = @camera.perspective? ? half_height : 1.0
      [(2.0 * x / @vpwidth - 1) * h * aspect, (1 - 2.0 * y / @vpheight) * h]
    end
  end

  module ImageWriter
    # A PNG of a light grey background.
    def self.png(w, h)
      require "zlib"
      raise ArgumentError, "image size must be positive" unless w.positive? && h.positive?
      row = "\0".b + ([230, 230, 230].pack("C*") * w)
      chunk = ->(type, data) { [data.bytesize].pack("N") + type + data + [Zlib.crc32(type + data)].pack("N") }
      "\x89PNG\r\n\x1A\n".b + chunk.call("IHDR", [w, h, 8, 2, 0, 0, 0].pack("NNCCCCC")) +
        chunk.call("IDAT", Zlib::Deflate.deflate(row * h)) + chunk.call("IEND", "")
    end
  end

  # A point picked under the mouse: on a face when one is hit, else on the
  # ground plane.
  class InputPoint
    attr_reader :face, :transformation, :edge, :vertex

    def initialize(point = nil)
      clear
      return unless point
      @position = Geom::Point3d.new(point.to_a)
      @valid = true
    end

    def clear
      @position = nil
      @face = nil
      @edge = nil
      @vertex = nil
      @transformation = Geom::Transformation.new
      @valid = false
      self
    end

    def pick(view, x, y, _reference = nil)
      clear
      ray = view.pickray(x, y)
      hit = view.model.raytest(ray)
      if hit
        @position = hit[0]
        @face = hit[1].last.is_a?(Face) ? hit[1].last : nil
        @transformation = hit[1][0..-2].reduce(Geom::Transformation.new) { |t, e| t * e.transformation }
      else
        @position = Geom.intersect_line_plane(ray, [0, 0, 1, 0])
        @position = nil if @position && ray[0].vector_to(@position).dot(ray[1]) <= 0
      end
      @valid = !@position.nil?
    end

    def valid? = @valid
    def position = @position ? @position.clone : Geom::Point3d.new
    def display? = @valid
    def degrees_of_freedom = @face ? 2 : 3
    def depth = 0
    def tooltip = @face ? "On Face" : (@valid ? "On Ground" : "")

    def copy!(other)
      @position = other.valid? ? other.position : nil
      @face = other.face
      @transformation = other.transformation
      @valid = other.valid?
      self
    end

    def draw(view)
      view.draw_points(position) if @valid
      true
    end
  end
end
