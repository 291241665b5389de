module Sketchup
  # Eye, target and up in inches; fov in degrees (vertical); image_width is
  # the film width in millimetres (0: the default 36 mm film is assumed).
  class Camera
    attr_reader :fov, :aspect_ratio, :image_width, :height

    def initialize(eye = [0, -1000, 250], target = [0, 0, 0], up = [0, 0, 1], perspective = true, fov = 35.0)
      @perspective = perspective
      @fov = Float(fov)
      @aspect_ratio = 0.0
      @image_width = 0.0
      @height = 500.0
      set(eye, target, up)
    end

    def eye = @eye.clone
    def target = @target.clone
    def up = @up.clone
    def direction = @eye.vector_to(@target).normalize
    def zaxis = direction
    def xaxis = direction.cross(@up).normalize
    def yaxis = xaxis.cross(direction).normalize
    def perspective? = @perspective
    def perspective=(v)
      @perspective = v ? true : false
    end

    # The up vector is kept at right angles to the view direction.
    def set(eye, target, up)
      e = Geom::Point3d.new(eye.to_a)
      t = Geom::Point3d.new(target.to_a)
      raise ArgumentError, "eye and target must differ" if e == t
      d = e.vector_to(t).normalize
      u = Geom::Vector3d.new(up.to_a)
      u = d.axes[1] if d.parallel?(u) || !u.valid?
      x = d.cross(u).normalize
      @eye = e
      @target = t
      @up = x.cross(d).normalize
      self
    end

    def fov=(v)
      v = Float(v)
      raise ArgumentError, "field of view must be between 1 and 120 degrees" unless v.between?(1.0, 120.0)
      @fov = v
    end

    def aspect_ratio=(v)
      @aspect_ratio = [Float(v), 0.0].max
    end
    def image_width=(v)
      @image_width = [Float(v), 0.0].max
    end
    def height=(v)
      @height = Float(v)
    end
    def film_width = @image_width.positive? ? @image_width : 36.0
    def focal_length = film_width / 2 / Math.tan(@fov * Math::PI / 360)
    def focal_length=(f)
      self.fov = 360 / Math::PI * Math.atan(film_width / 2 / Float(f))
    end

    def clone
      c = Camera.new(@eye, @target, @up, @perspective, @fov)
      c.aspect_ratio = @aspect_ratio
      c.image_width = @image_width
      c.height = @height
      c
    end

    def _state = { eye: @eye.to_a, target: @target.to_a, up: @up.to_a, perspective: @perspective, fov: @fov,
                   aspect_ratio: @aspect_ratio, image_width: @image_width, height: @height }

    def self._from_state(s)
      c = new(s["eye"], s["target"], s["up"], s["perspective"], s["fov"])
      c.aspect_ratio = s["aspect_ratio"]
      c.image_width = s["image_width"]
      c.height = s["height"]
      c
    end

    # Straight-line blend of two cameras, used by the page animation.
    def self.blend(a, b, r)
      mix = ->(p, q) { p.to_a.zip(q.to_a).map { |x, y| x + (y - x) * r } }
      c = new(mix[a.eye, b.eye], mix[a.target, b.target], mix[a.up, b.up], b.perspective?, a.fov + (b.fov - a.fov) * r)
      c.aspect_ratio = b.aspect_ratio
      c
    end
  end
end
