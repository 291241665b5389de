module Sketchup
  # A planar polygon. Its mesh is triangulated once (ear clipping, so concave
  # outlines come out right) and handed out with the edges inside the outline
  # marked hidden.
  class Face < Drawingelement
    MESH_UVQ_FRONT = 1
    MESH_UVQ_BACK = 2
    MESH_NORMALS = 4

    def initialize(model, entities, points)
      super(model, entities)
      @xyz = Face.outline(points)
      @normal = Face.newell_normal(@xyz)
      raise ArgumentError, "points are not planar" unless planar?
      @back_material = nil
      @triangles = nil
    end

    # Bulk construction from a flat coordinate array (model file, generators).
    def self.from_flat(model, entities, xyz)
      face = allocate
      face.send(:_init_flat, model, entities, xyz)
      face
    end

    def _init_flat(model, entities, xyz)
      Drawingelement.instance_method(:initialize).bind_call(self, model, entities)
      @xyz = xyz
      @normal = Face.newell_normal(xyz)
      raise ArgumentError, "a face needs three points that are not in a line" if @normal.nil?
      @back_material = nil
      @triangles = nil
    end

    def self.outline(points)
      pts = points.map { |p| Geom::Point3d.new(p.to_a) }
      pts = pts.each_with_index.reject { |p, i| p == pts[i - 1] }.map(&:first)
      raise ArgumentError, "a face needs at least 3 distinct points" if pts.size < 3
      pts.flat_map(&:to_a)
    end

    # Newell's method: robust for any simple polygon; nil when degenerate.
    def self.newell_normal(xyz)
      n = xyz.size / 3
      nx = ny = nz = 0.0
      n.times do |i|
        j = (i + 1) % n
        x1, y1, z1 = xyz[i * 3, 3]
        x2, y2, z2 = xyz[j * 3, 3]
        nx += (y1 - y2) * (z1 + z2)
        ny += (z1 - z2) * (x1 + x2)
        nz += (x1 - x2) * (y1 + y2)
      end
      v = Geom::Vector3d.new(nx, ny, nz)
      v.length < 1e-12 ? nil : v.normalize
    end

    def normal
      raise ArgumentError, "a face needs three points that are not in a line" unless @normal
      @normal.clone
    end

    def plane
      n = normal
      [n.x, n.y, n.z, -(n.x * @xyz[0] + n.y * @xyz[1] + n.z * @xyz[2])]
    end

    def points = (0...@xyz.size / 3).map { |i| Geom::Point3d.new(@xyz[i * 3, 3]) }
    def vertices = points.map { |p| Vertex.new(@model, p) }
    def edges = points.each_with_index.map { |p, i| Edge.new(@model, @entities, p, points[(i + 1) % points.size]) }
    attr_reader :back_material

    def back_material=(m)
      check_alive
      set_recorded(:@back_material, @model.materials._resolve(m), "Paint")
    end

    def area
      n = @xyz.size / 3
      return 0.0 if n < 3
      (@normal.to_a.zip(Face.newell_sum(@xyz)).sum { |a, b| a * b }).abs / 2
    end

    def self.newell_sum(xyz)
      n = xyz.size / 3
      s = [0.0, 0.0, 0.0]
      n.times do |i|
        a = Geom::Vector3d.new(xyz[i * 3, 3])
        b = Geom::Vector3d.new(xyz[((i + 1) % n) * 3, 3])
        s = s.zip(a.cross(b).to_a).map { |x, y| x + y }
      end
      s
    end

    def reverse!
      check_alive
      old = @xyz
      @xyz = now = (0...@xyz.size / 3).to_a.reverse.flat_map { |i| @xyz[i * 3, 3] }
      @normal = @normal.reverse
      @triangles = @texture_axes = @normal_list = nil
      turn = lambda do |xyz|
        @xyz = xyz
        @normal = @normal.reverse
        @triangles = @texture_axes = @normal_list = nil
      end
      journal("Reverse Faces", -> { turn.call(now) }) { turn.call(old) }
      self
    end

    # Extrudes the face distance along its normal (against it when negative)
    # into a closed solid whose faces all point out of it. The face itself
    # becomes the far cap; the near cap and the sides are new faces.
    def pushpull(distance)
      check_alive
      d = Float(distance)
      return nil if d.zero?
      near = points
      step = @normal.to_a.map { |c| c * d }
      far = near.map { |p| p + step }
      # One undo step of its own when no operation is open; else a part of the open one.
      own = !@model._operation_open?
      @model.start_operation("Push/Pull") if own
      begin
        near.each_index do |i|
          j = (i + 1) % near.size
          side = [near[i], near[j], far[j], far[i]]
          @entities.add_face(d.positive? ? side : side.reverse)
        end
        # The near cap faces away from the solid: against the normal when
        # the face moves out along it, with it when pushed in.
        @entities.add_face(d.positive? ? near.reverse : near)
        move_outline(far, reverse: d.negative?)
      ensure
        @model.commit_operation if own
      end
      nil
    end

    def bounds = Geom::BoundingBox.new.add(points)
    def _coordinates = @xyz

    # flags: 1 front texture coordinates, 2 back ones, 4 normals.
    def mesh(flags = 0)
      check_alive
      n = @xyz.size / 3
      normals = flags & MESH_NORMALS != 0 ? (@normal_list ||= @normal.to_a * n) : []
      front = flags & MESH_UVQ_FRONT != 0 ? cached_uvq(@material) : []
      back = flags & MESH_UVQ_BACK != 0 ? cached_uvq(@back_material) : []
      Geom::PolygonMesh.from_arrays(@xyz, triangles, normals, front, back)
    end

    # With the host's C helper, meshes whose parts are all cached above are
    # made without entering this method; it still makes every other one.
    prepend Geom::NativeMesh::FaceMesh if defined?(Geom::NativeMesh::FaceMesh)

    def get_UVHelper(_front = true, _back = true, _writer = nil) = UVHelper.new(self)

    # Planar texture coordinates in the face's own axes, scaled by the texture
    # size of the side's material (1 inch when it has none).
    def uvq_at(point, material)
      x, y = texture_axes
      tex = material&.texture
      w = tex ? tex.width : 1.0
      h = tex ? tex.height : 1.0
      [x.dot(point) / w, y.dot(point) / h, 1.0]
    end

    # The face's own texture axes, fixed by its normal.
    def texture_axes = (@texture_axes ||= @normal.axes.first(2))

    private

    def move_outline(pts, reverse:)
      old = [@xyz, @normal]
      pts = pts.reverse if reverse
      @xyz = pts.flat_map(&:to_a)
      @normal = reverse ? @normal.reverse : @normal
      @triangles = @texture_axes = @normal_list = nil
      now = [@xyz, @normal]
      outline = lambda do |state|
        @xyz, @normal = state
        @triangles = @texture_axes = @normal_list = nil
      end
      journal("Push/Pull", -> { outline.call(now) }) { outline.call(old) }
    end

    def planar?
      return false unless @normal
      d = plane[3]
      (0...@xyz.size / 3).all? { |i| (@normal.dot(@xyz[i * 3, 3]) + d).abs < 1e-6 * [1.0, bounds.diagonal].max }
    end

    # Meshes never change their coordinate arrays, so one array per texture
    # size is shared until the outline or the size changes.
    def cached_uvq(material)
      tex = material&.texture
      w = tex ? tex.width : nil
      h = tex ? tex.height : nil
      c = @uvq_cache
      return c[3] if c && c[0].equal?(@xyz) && c[1] == w && c[2] == h
      (@uvq_cache = [@xyz, w, h, uvq_for(material)])[3]
    end

    def uvq_for(material)
      x, y = texture_axes
      tex = material&.texture
      fu = 1.0 / (tex ? tex.width : 1.0)
      fv = 1.0 / (tex ? tex.height : 1.0)
      xyz = @xyz
      uvq = Array.new(xyz.size)
      i = 0
      while i < xyz.size
        px = xyz[i]
        py = xyz[i + 1]
        pz = xyz[i + 2]
        uvq[i] = (x.x * px + x.y * py + x.z * pz) * fu
        uvq[i + 1] = (y.x * px + y.y * py + y.z * pz) * fv
        uvq[i + 2] = 1.0
        i += 3
      end
      uvq
    end

    def triangles
      @triangles ||= Triangulation.new(@xyz, @normal).polygons
    end
  end

  class UVHelper
    def initialize(face) = @face = face
    def get_front_UVQ(point) = Geom::Point3d.new(@face.uvq_at(point.to_a, @face.material))
    def get_back_UVQ(point) = Geom::Point3d.new(@face.uvq_at(point.to_a, @face.back_material))
  end

  # Ear clipping of one outline in the plane of its normal. Polygons are
  # 1-based point numbers; the number is negative when the edge from that
  # point to the next one of the triangle is not an edge of the outline.
  class Triangulation
    attr_reader :polygons

    def initialize(xyz, normal)
      n = xyz.size / 3
      x, y, = normal.axes
      @u = (0...n).map { |i| x.dot(xyz[i * 3, 3]) }
      @v = (0...n).map { |i| y.dot(xyz[i * 3, 3]) }
      @n = n
      @polygons = clip((0...n).to_a).map { |tri| mark_hidden(tri) }
    end

    private

    def clip(ring)
      return [ring.map { |i| i + 1 }] if ring.size == 3
      tris = []
      guard = ring.size * ring.size
      while ring.size > 3 && guard.positive?
        guard -= 1
        k = ring.each_index.find { |i| ear?(ring, i) } || 0
        a, b, c = ring[k - 1], ring[k], ring[(k + 1) % ring.size]
        tris << [a + 1, b + 1, c + 1]
        ring.delete_at(k)
      end
      tris << ring.map { |i| i + 1 }
    end

    def cross(a, b, c) = (@u[b] - @u[a]) * (@v[c] - @v[a]) - (@v[b] - @v[a]) * (@u[c] - @u[a])

    def ear?(ring, k)
      a, b, c = ring[k - 1], ring[k], ring[(k + 1) % ring.size]
      return false if cross(a, b, c) <= 1e-12
      ring.none? { |p| ![a, b, c].include?(p) && inside?(p, a, b, c) }
    end

    def inside?(p, a, b, c)
      cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0
    end

    def mark_hidden(tri)
      tri.each_with_index.map do |p, i|
        q = tri[(i + 1) % 3]
        outline = (q - p) % @n == 1
        outline ? p : -p
      end
    end
  end
end
