require "geom/point3d"

module Geom
  class Vector3d
    include Triple

    def length = Math.sqrt(@x * @x + @y * @y + @z * @z)

    def length=(len)
      l = length
      raise ArgumentError, "cannot scale a zero-length vector" if l.zero?
      f = Float(len) / l
      @x *= f
      @y *= f
      @z *= f
    end

    def valid? = length > 1e-12
    def normalize = clone.tap(&:normalize!)
    def normalize! = tap { self.length = 1.0 if valid? }
    def reverse = Vector3d.new(-@x, -@y, -@z)
    def reverse! = set!(reverse)
    def +(v) = Vector3d.new(@x + v[0], @y + v[1], @z + v[2])
    def -(v) = Vector3d.new(@x - v[0], @y - v[1], @z - v[2])
    def dot(v) = @x * v[0] + @y * v[1] + @z * v[2]
    alias % dot

    def cross(v)
      Vector3d.new(@y * v[2] - @z * v[1], @z * v[0] - @x * v[2], @x * v[1] - @y * v[0])
    end
    alias * cross

    def unitvector? = (length - 1.0).abs < 1e-9
    def parallel?(v) = cross(v).length < 1e-9 * [length * Vector3d.new(v).length, 1e-300].max
    def samedirection?(v) = parallel?(v) && dot(v) > 0

    def angle_between(v)
      c = dot(v) / (length * Vector3d.new(v).length)
      Math.acos(c.clamp(-1.0, 1.0))
    end

    # Any unit vector at right angles to this one.
    def axes
      z = normalize
      ref = z.x.abs < 0.9 ? X_AXIS : Y_AXIS
      y = z.cross(ref).normalize
      [y.cross(z).normalize, y, z]
    end

    def transform(t) = t * self
    def transform!(t) = set!(t * self)
  end
end
