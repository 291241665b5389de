require "geom/vector3d"

module Geom
  # A 4 x 4 matrix kept as the modeller hands it out: 16 numbers column by
  # column, the translation in elements 12 to 14.
  class Transformation
    IDENTITY = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0].map(&:to_f).freeze

    # (): identity; (point): translation; (16 numbers); (scale); (origin, zaxis);
    # (point, axis, angle): rotation; (xaxis, yaxis, zaxis, origin); (another
    # transformation).
    def initialize(*args)
      @rigid = nil
      @m = case args
           in [] then IDENTITY.dup
           in [Transformation => t] then t.to_a
           in [Array => a] if a.size == 16 then a.map { |v| Float(v) }
           in [Numeric => f] then Transformation.scaling(f).to_a
           in [Point3d | Array => p] then Transformation.columns(X_AXIS, Y_AXIS, Z_AXIS, Point3d.new(p))
           in [Vector3d => v] then Transformation.columns(X_AXIS, Y_AXIS, Z_AXIS, Point3d.new(v))
           in [Point3d | Array => o, Vector3d | Array => n]
             x, y, z = Vector3d.new(n).axes
             Transformation.columns(x, y, z, Point3d.new(o))
           in [Point3d | Array => p, Vector3d | Array => axis, Numeric => angle]
             Transformation.rotation(p, axis, angle).to_a
           in [x, y, z, o] then Transformation.columns(x, y, z, o)
           else raise ArgumentError, "cannot make a transformation from #{args.inspect}"
           end
    end

    def self.columns(x, y, z, o)
      [x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, o[0], o[1], o[2], 1].map(&:to_f)
    end

    def self.translation(v) = new(Point3d.new(v))

    # Without a z axis, the one at right angles to x and y.
    def self.axes(o, x, y, z = nil)
      z ||= Vector3d.new(x).cross(y)
      new(x, y, z, o)
    end

    # (scale), (sx, sy, sz), (point, scale) or (point, sx, sy, sz).
    def self.scaling(*args)
      o = args.first.is_a?(Numeric) ? ORIGIN : Point3d.new(args.shift.to_a)
      sx, sy, sz = args.size == 1 ? [args[0]] * 3 : args
      raise ArgumentError, "scaling needs 1 or 3 factors" unless [1, 3].include?(args.size)
      t = new([sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1])
      translation(o.to_a) * t * translation(o.to_a.map(&:-@))
    end

    # Rotation by angle (radians) about the axis through point.
    def self.rotation(point, axis, angle)
      u = Vector3d.new(axis).normalize
      c = Math.cos(angle)
      s = Math.sin(angle)
      t = 1 - c
      x, y, z = u.to_a
      r = [t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
           t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
           t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1]
      p = Point3d.new(point).to_a
      translation(p) * new(r) * translation(p.map(&:-@))
    end

    def to_a = @m.dup
    def origin = Point3d.new(@m[12], @m[13], @m[14])
    def xaxis = Vector3d.new(@m[0], @m[1], @m[2])
    def yaxis = Vector3d.new(@m[4], @m[5], @m[6])
    def zaxis = Vector3d.new(@m[8], @m[9], @m[10])
    def identity? = @m.zip(IDENTITY).all? { |a, b| (a - b).abs < 1e-12 }
    def set!(*args) = tap { initialize(*args) }
    # A copy owns its numbers: the host hands out a copy of a placement's matrix, which
    # costs it a copy and no parsing of sixteen arguments.
    def initialize_copy(other)
      super
      @m = @m.dup
    end

    # Applies this transformation to a flat array of x, y, z triples in place.
    def apply_to_coordinates!(flat, translate = true)
      m0, m1, m2, _, m4, m5, m6, _, m8, m9, m10, _, tx, ty, tz = @m
      tx = ty = tz = 0.0 unless translate
      i = 0
      n = flat.size
      while i < n
        x = flat[i]
        y = flat[i + 1]
        z = flat[i + 2]
        flat[i] = m0 * x + m4 * y + m8 * z + tx
        flat[i + 1] = m1 * x + m5 * y + m9 * z + ty
        flat[i + 2] = m2 * x + m6 * y + m10 * z + tz
        i += 3
      end
      flat
    end

    # Rotation and translation only: lengths and angles are kept.
    def rigid?
      return @rigid unless @rigid.nil?
      x, y, z = xaxis, yaxis, zaxis
      unit = [x, y, z].all? { |v| (v.length - 1).abs < 1e-9 }
      @rigid = unit && x.dot(y).abs < 1e-9 && y.dot(z).abs < 1e-9 && x.dot(z).abs < 1e-9 &&
               @m[3].zero? && @m[7].zero? && @m[11].zero? && @m[15] == 1.0
    end

    def *(o)
      case o
      when Transformation then Transformation.new(multiply(o.to_a))
      when Point3d then Point3d.new(*apply_to_coordinates!(o.to_a))
      when Vector3d then Vector3d.new(*apply_to_coordinates!(o.to_a, false))
      when Array then apply_to_coordinates!(o.map(&:to_f))
      else raise TypeError, "cannot transform #{o.class}"
      end
    end

    def inverse
      r = [xaxis, yaxis, zaxis]
      det = r[0].dot(r[1].cross(r[2]))
      raise ArgumentError, "transformation cannot be inverted" if det.abs < 1e-15
      # Rows of the inverse of the 3 x 3 part, from the cross products of its columns.
      rows = [r[1].cross(r[2]), r[2].cross(r[0]), r[0].cross(r[1])].map { |v| v.to_a.map { |c| c / det } }
      lin = Transformation.new([rows[0][0], rows[1][0], rows[2][0], 0, rows[0][1], rows[1][1], rows[2][1], 0,
                                rows[0][2], rows[1][2], rows[2][2], 0, 0, 0, 0, 1])
      t = lin * Vector3d.new(origin.to_a)
      Transformation.new(lin.to_a[0, 12] + [-t.x, -t.y, -t.z, 1])
    end

    def invert! = set!(inverse)
    def ==(o) = o.is_a?(Transformation) && @m.zip(o.to_a).all? { |a, b| (a - b).abs < 1e-9 }
    def inspect = "Geom::Transformation#{@m.inspect}"

    private

    def multiply(b)
      a = @m
      r = Array.new(16, 0.0)
      4.times do |col|
        4.times do |row|
          r[col * 4 + row] = a[row] * b[col * 4] + a[4 + row] * b[col * 4 + 1] +
                             a[8 + row] * b[col * 4 + 2] + a[12 + row] * b[col * 4 + 3]
        end
      end
      r
    end
  end
end
