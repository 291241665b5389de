require "geom/transformation"

module Geom
  # Triangle meshes as faces hand them out. Points are 1-based; in a polygon a
  # negative point number marks the edge that starts there as hidden. Storage
  # is flat arrays so that reading a million triangles stays cheap.
  class PolygonMesh
    AUTO_SOFTEN = 4
    HIDE_BASED_ON_INDEX = 8
    NO_SMOOTH_OR_HIDE = 0
    SMOOTH_SOFT_EDGES = 1
    SOFTEN_BASED_ON_INDEX = 2

    def initialize(_points_hint = 0, _polygons_hint = 0)
      @xyz = []
      @normals = []
      @front_uvq = []
      @back_uvq = []
      @polygons = []
      @owned = true
    end

    # Used by faces: a mesh over the face's own arrays, uncopied. Such a mesh
    # never changes them: transform! makes new arrays and adding points or
    # polygons copies them first.
    def self.from_arrays(xyz, polygons, normals, front_uvq, back_uvq)
      allocate._fill(xyz, polygons, normals, front_uvq, back_uvq)
    end

    def _fill(xyz, polygons, normals, front_uvq, back_uvq)
      @xyz = xyz
      @polygons = polygons
      @normals = normals
      @front_uvq = front_uvq
      @back_uvq = back_uvq
      self
    end

    def count_points = @xyz.size / 3
    def count_polygons = @polygons.size

    def add_point(p)
      idx = point_index(p)
      return idx if idx.positive?
      own!
      @xyz.push(*p.to_a.first(3).map(&:to_f))
      count_points
    end

    def point_index(p)
      a = p.to_a
      (0...count_points).each do |i|
        return i + 1 if (@xyz[i * 3] - a[0]).abs < 1e-9 && (@xyz[i * 3 + 1] - a[1]).abs < 1e-9 &&
                        (@xyz[i * 3 + 2] - a[2]).abs < 1e-9
      end
      0
    end

    def add_polygon(*args)
      items = args.flatten
      raise ArgumentError, "a polygon needs at least 3 points" if items.size < 3
      idx = items.map { |i| i.is_a?(Numeric) ? Integer(i) : add_point(i) }
      idx.each { |i| raise ArgumentError, "point #{i} is not in the mesh" if i.zero? || i.abs > count_points }
      own!
      @polygons << idx
      @polygons.size
    end

    def point_at(i)
      k = check(i) * 3
      Point3d.new(@xyz[k], @xyz[k + 1], @xyz[k + 2])
    end

    def normal_at(i)
      k = check(i) * 3
      return nil if @normals.empty?
      Vector3d.new(@normals[k], @normals[k + 1], @normals[k + 2])
    end

    # (u, v, q) of a point on the front or back side; nil when the mesh was
    # made without that side's texture coordinates.
    def uv_at(i, front = true)
      k = check(i) * 3
      uvq = front ? @front_uvq : @back_uvq
      return nil if uvq.empty?
      Point3d.new(uvq[k], uvq[k + 1], uvq[k + 2])
    end

    def polygon_at(i)
      return @polygons[i - 1].dup if Integer === i && i >= 1 && i <= @polygons.size
      raise IndexError, "polygon #{i} outside 1..#{count_polygons}"
    end

    def polygon_points_at(i) = polygon_at(i).map { |k| point_at(k.abs) }
    def points = (1..count_points).map { |i| point_at(i) }
    def polygons = @polygons.map(&:dup)
    def uvs(front = true) = (1..count_points).map { |i| uv_at(i, front) }
    def normals = (1..count_points).map { |i| normal_at(i) }

    def transform!(t)
      @xyz = t.apply_to_coordinates!(@xyz.dup)
      unless @normals.empty?
        @normals = t.apply_to_coordinates!(@normals.dup, false)
        normalize_normals! unless t.rigid?
      end
      self
    end

    private

    def own!
      return if @owned
      @xyz = @xyz.dup
      @normals = @normals.dup
      @front_uvq = @front_uvq.dup
      @back_uvq = @back_uvq.dup
      @polygons = @polygons.dup
      @owned = true
    end

    def check(i)
      return i - 1 if Integer === i && i >= 1 && i * 3 <= @xyz.size
      raise IndexError, "point #{i} outside 1..#{count_points}"
    end

    def normalize_normals!
      n = @normals
      k = 0
      while k < n.size
        l = Math.sqrt(n[k] * n[k] + n[k + 1] * n[k + 1] + n[k + 2] * n[k + 2])
        if l.positive?
          n[k] /= l
          n[k + 1] /= l
          n[k + 2] /= l
        end
        k += 3
      end
    end
  end
end
