# Geometry types of the modeller: points, vectors, transformations, bounding
# boxes and polygon meshes. Lengths are inches, as the modeller keeps them.
require "geom/point3d"
require "geom/vector3d"
require "geom/transformation"
require "geom/bounding_box"
require "geom/polygon_mesh"
require "geom/native_mesh"

ORIGIN = Geom::Point3d.new(0, 0, 0).freeze
X_AXIS = Geom::Vector3d.new(1, 0, 0).freeze
Y_AXIS = Geom::Vector3d.new(0, 1, 0).freeze
Z_AXIS = Geom::Vector3d.new(0, 0, 1).freeze

module Geom
  # Where a ray meets a plane [a, b, c, d]; nil when parallel.
  def self.intersect_line_plane(line, plane)
    point, dir = line
    dir = point.vector_to(dir) if dir.is_a?(Point3d)
    a, b, c, d = plane
    denom = a * dir.x + b * dir.y + c * dir.z
    return nil if denom.abs < 1e-12
    t = -(a * point.x + b * point.y + c * point.z + d) / denom
    Point3d.new(point.x + dir.x * t, point.y + dir.y * t, point.z + dir.z * t)
  end
end
