require "geom/length"

module Geom
  # Shared by points and vectors: three coordinates read from the forms the
  # modeller accepts (nothing, x y [z], an array, or another triple).
  module Triple
    attr_reader :x, :y, :z

    # Three Floats take the short way: meshes hand out millions of points.
    def initialize(a = nil, b = nil, c = nil)
      if Float === c && Float === b && Float === a
        @x = a
        @y = b
        @z = c
        return
      end
      args = [a, b, c]
      args.pop while !args.empty? && args.last.nil?
      args = args.first.to_a if args.size == 1
      raise ArgumentError, "expected 0, 2 or 3 coordinates, got #{args.size}" unless [0, 2, 3].include?(args.size)
      @x, @y, @z = (args + [0, 0, 0]).first(3).map { |v| Float(v) }
    end

    def [](i)
      case i
      when 0 then @x
      when 1 then @y
      when 2 then @z
      else raise IndexError, "index #{i} outside 0..2"
      end
    end

    def []=(i, v)
      case i
      when 0 then @x = Float(v)
      when 1 then @y = Float(v)
      when 2 then @z = Float(v)
      else raise IndexError, "index #{i} outside 0..2"
      end
    end

    def x=(v)
      @x = Float(v)
    end

    def y=(v)
      @y = Float(v)
    end

    def z=(v)
      @z = Float(v)
    end

    def to_a = [@x, @y, @z]
    def set!(*args) = tap { initialize(*args) }
    def clone = self.class.new(@x, @y, @z)
    alias dup clone

    def ==(other)
      other.respond_to?(:to_a) && other.to_a.size == 3 &&
        to_a.zip(other.to_a).all? { |a, b| (a - b.to_f).abs < 1e-9 }
    end

    def to_s = "(#{@x}, #{@y}, #{@z})"
    def inspect = "#{self.class.name}#{self}"
    def hash = to_a.map { |v| v.round(9) }.hash
    alias eql? ==
  end

  class Point3d
    include Triple

    def +(v) = Point3d.new(@x + v[0], @y + v[1], @z + v[2])

    # point - point is the vector between them; point - vector is a point.
    def -(o)
      return Vector3d.new(@x - o.x, @y - o.y, @z - o.z) if o.is_a?(Point3d)
      Point3d.new(@x - o[0], @y - o[1], @z - o[2])
    end

    def vector_to(p) = Vector3d.new(p[0] - @x, p[1] - @y, p[2] - @z)
    def distance(p) = Math.sqrt((p[0] - @x)**2 + (p[1] - @y)**2 + (p[2] - @z)**2)

    def offset(vec, len = nil)
      v = len.nil? ? vec : Vector3d.new(vec).tap { |u| u.length = len }
      Point3d.new(@x + v[0], @y + v[1], @z + v[2])
    end

    def offset!(vec, len = nil) = set!(offset(vec, len))
    def transform(t) = t * self
    def transform!(t) = set!(t * self)
  end
end
