# A plain exporter as a competent script author writes one against the host's Ruby
# API: walk the model through groups and component instances, gather every visible
# face's points (metres), normals, texture coordinates and triangles in world
# coordinates into one set of arrays per material, and hand each set to the render
# engine through the same engine calls as the add-on's upload.
#
# What makes it fast in plain Ruby: a component definition's entities (and whatever
# they hold), placed again and again as components are, are read once, each face's
# mesh in the collection's own coordinates, and every further placement only applies
# its matrix to those numbers; the model's own entities and its groups, placed once,
# are read straight into the output, their points moved only where their placement
# moves them. Layers and materials are looked up by object, not by value.
require "fiddle"

module PlainExporter
  Mesh = Struct.new(:vertices, :normals, :uvs, :indices)
  # A face as read once: material, points (inches), normals, u v pairs, corners (0-based).
  Face = Struct.new(:material, :xyz, :normals, :uvs, :corners)
  Child = Struct.new(:material, :matrix, :entities)
  Collection = Struct.new(:faces, :children)
  IDENTITY = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0].freeze
  METRES = 0.0254

  # The engine's mesh calls, when the engine library is named ($orvelle_engine_library).
  module Engine
    module_function

    def calls
      return @calls if defined?(@calls)
      path = $orvelle_engine_library
      return @calls = nil unless path
      lib = Fiddle.dlopen(path)
      int = Fiddle::TYPE_INT
      ptr = Fiddle::TYPE_VOIDP
      bool = Fiddle::TYPE_CHAR
      call = ->(name, args, result) { Fiddle::Function.new(lib[name], args, result) }
      @calls = {
        add_model: call.("KSDK_AddModel", [ptr], int),
        triangular: call.("KSDK_SetModelTriangularMesh", [int], bool),
        vertices: call.("KSDK_SetMeshVertexList", [int, int, ptr], bool),
        normals: call.("KSDK_SetMeshNormalList", [int, int, ptr], bool),
        indices: call.("KSDK_SetMeshIndexList", [int, int, ptr], bool),
        uvs: call.("KSDK_SetMapChannel", [int, int, ptr], bool)
      }
    end

    def upload(name, mesh)
      c = calls or return
      model = c[:add_model].call(name)
      return if model.negative?
      c[:triangular].call(model)
      c[:vertices].call(model, mesh.vertices.size / 3, mesh.vertices.pack("e*"))
      c[:normals].call(model, mesh.normals.size / 3, mesh.normals.pack("e*"))
      c[:indices].call(model, mesh.indices.size, mesh.indices.pack("l*"))
      c[:uvs].call(model, mesh.uvs.size / 2, mesh.uvs.pack("e*"))
    end
  end

  module_function

  def export(model)
    @collections = {}.compare_by_identity
    @layers = {}.compare_by_identity
    # While every layer is shown, no element's layer needs asking.
    @every_layer = model.layers.all?(&:visible?)
    meshes = {}.compare_by_identity
    pass(model.entities, IDENTITY, nil, meshes)
    @exports = (@exports || 0) + 1
    meshes.each_with_index { |(_, mesh), i| Engine.upload("Plain #{@exports} #{i}", mesh) }
    meshes
  end

  def shown?(e)
    e.visible? && (@every_layer || @layers.fetch(l = e.layer) { @layers[l] = l.visible? })
  end

  # A collection placed once: each face read straight into the output.
  def pass(entities, m, inherited, meshes)
    moved = m != IDENTITY
    scaled = moved && scaled?(m)
    entities.each do |e|
      next unless shown?(e)
      case e
      when Sketchup::Face then emit(e, moved && m, scaled, e.material || inherited, meshes)
      when Sketchup::Group
        pass(e.entities, moved ? multiply(m, e.transformation.to_a) : e.transformation.to_a, e.material || inherited,
             meshes)
      when Sketchup::ComponentInstance
        place(e.definition.entities, moved ? multiply(m, e.transformation.to_a) : e.transformation.to_a,
              e.material || inherited, meshes)
      end
    end
  end

  # A face's mesh into the output, moved by m unless m is nil.
  def emit(face, m, scaled, material, meshes)
    mesh = face.mesh(5)
    out = meshes[material] ||= Mesh.new([], [], [], [])
    v = out.vertices
    nv = out.normals
    uv = out.uvs
    base = v.size / 3
    m0, m1, m2, _, m4, m5, m6, _, m8, m9, m10, _, m12, m13, m14, = m if m
    i = 1
    points = mesh.count_points
    while i <= points
      p = mesh.point_at(i)
      n = mesh.normal_at(i)
      x = p.x
      y = p.y
      z = p.z
      a = n.x
      b = n.y
      c = n.z
      if m
        v.push((m0 * x + m4 * y + m8 * z + m12) * METRES, (m1 * x + m5 * y + m9 * z + m13) * METRES,
               (m2 * x + m6 * y + m10 * z + m14) * METRES)
        a, b, c = m0 * a + m4 * b + m8 * c, m1 * a + m5 * b + m9 * c, m2 * a + m6 * b + m10 * c
        if scaled && (l = Math.sqrt(a * a + b * b + c * c)).positive?
          a /= l
          b /= l
          c /= l
        end
      else
        v.push(x * METRES, y * METRES, z * METRES)
      end
      nv.push(a, b, c)
      q = mesh.uv_at(i, true)
      uv.push(q.x / q.z, q.y / q.z)
      i += 1
    end
    ix = out.indices
    j = 1
    polygons = mesh.count_polygons
    while j <= polygons
      a, b, c = mesh.polygon_at(j)
      ix.push(base + a.abs - 1, base + b.abs - 1, base + c.abs - 1)
      j += 1
    end
  end

  def scaled?(m)
    m0, m1, m2, _, m4, m5, m6, _, m8, m9, m10, = m
    [[m0, m1, m2], [m4, m5, m6], [m8, m9, m10]].any? { |x, y, z| (x * x + y * y + z * z - 1).abs > 1e-9 }
  end

  def collection(entities)
    @collections[entities] ||= begin
      faces = []
      children = []
      entities.each do |e|
        next unless shown?(e)
        case e
        when Sketchup::Face then faces << read_face(e)
        when Sketchup::Group then children << Child.new(e.material, e.transformation.to_a, e.entities)
        when Sketchup::ComponentInstance
          children << Child.new(e.material, e.transformation.to_a, e.definition.entities)
        end
      end
      Collection.new(faces, children)
    end
  end

  def read_face(face)
    mesh = face.mesh(5)
    xyz = []
    normals = []
    uvs = []
    (1..mesh.count_points).each do |i|
      p = mesh.point_at(i)
      xyz.push(p.x, p.y, p.z)
      n = mesh.normal_at(i)
      normals.push(n.x, n.y, n.z)
      q = mesh.uv_at(i, true)
      uvs.push(q.x / q.z, q.y / q.z)
    end
    corners = []
    (1..mesh.count_polygons).each { |j| mesh.polygon_at(j).each { |k| corners << k.abs - 1 } }
    Face.new(face.material, xyz, normals, uvs, corners)
  end

  # a times b, 4 x 4 matrices of 16 numbers column by column.
  def multiply(a, b)
    (0..3).flat_map do |c|
      (0..3).map { |r| a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] + a[12 + r] * b[c * 4 + 3] }
    end
  end

  def place(entities, m, inherited, meshes)
    col = collection(entities)
    m0, m1, m2, _, m4, m5, m6, _, m8, m9, m10, _, m12, m13, m14, = m
    scaled = scaled?(m)
    col.faces.each do |f|
      out = meshes[f.material || inherited] ||= Mesh.new([], [], [], [])
      v = out.vertices
      base = v.size / 3
      xyz = f.xyz
      k = 0
      while k < xyz.size
        x = xyz[k]
        y = xyz[k + 1]
        z = xyz[k + 2]
        v.push((m0 * x + m4 * y + m8 * z + m12) * METRES, (m1 * x + m5 * y + m9 * z + m13) * METRES,
               (m2 * x + m6 * y + m10 * z + m14) * METRES)
        k += 3
      end
      nv = out.normals
      ns = f.normals
      k = 0
      while k < ns.size
        x = ns[k]
        y = ns[k + 1]
        z = ns[k + 2]
        a = m0 * x + m4 * y + m8 * z
        b = m1 * x + m5 * y + m9 * z
        c = m2 * x + m6 * y + m10 * z
        if scaled && (l = Math.sqrt(a * a + b * b + c * c)).positive?
          a /= l
          b /= l
          c /= l
        end
        nv.push(a, b, c)
        k += 3
      end
      out.uvs.concat(f.uvs)
      ix = out.indices
      f.corners.each { |c| ix << base + c }
    end
    col.children.each { |c| place(c.entities, multiply(m, c.matrix), c.material || inherited, meshes) }
  end

  def triangle_count(meshes) = meshes.each_value.sum { |m| m.indices.size / 3 }
end
