require "geom/point3d"

module Geom
  class BoundingBox
    def initialize
      @min = nil
      @max = nil
    end

    def empty? = @min.nil?
    def valid? = !empty?
    def clear = tap { @min = @max = nil }
    def min = @min ? Point3d.new(@min) : Point3d.new(0, 0, 0)
    def max = @max ? Point3d.new(@max) : Point3d.new(0, 0, 0)
    def center = empty? ? Point3d.new : Point3d.new((0..2).map { |i| (@min[i] + @max[i]) / 2 })
    def width = empty? ? 0.0 : @max[0] - @min[0]
    def height = empty? ? 0.0 : @max[1] - @min[1]
    def depth = empty? ? 0.0 : @max[2] - @min[2]
    def diagonal = empty? ? 0.0 : Point3d.new(@min).distance(@max)

    def add(*things)
      things.flatten.each do |t|
        if t.is_a?(BoundingBox)
          add(t.min, t.max) unless t.empty?
          next
        end
        p = t.to_a.map(&:to_f)
        @min = @min ? @min.zip(p).map(&:min) : p.dup
        @max = @max ? @max.zip(p).map(&:max) : p.dup
      end
      self
    end

    def contains?(p)
      !empty? && (0..2).all? { |i| p[i] >= @min[i] - 1e-9 && p[i] <= @max[i] + 1e-9 }
    end

    def corner(i) = Point3d.new([0, 1, 2].map { |a| (i >> a) & 1 == 1 ? max[a] : min[a] })
  end
end
