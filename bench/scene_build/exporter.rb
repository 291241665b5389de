# A plain exporter as a script author would write it against the host's Ruby API:
# walk the model through groups and component instances, mesh every visible face
# in world coordinates and gather its points (metres), normals, texture
# coordinates and triangles into one set of arrays per material.
module PlainExporter
  Mesh = Struct.new(:vertices, :normals, :uvs, :indices)

  module_function

  def export(model)
    meshes = Hash.new { |h, k| h[k] = Mesh.new([], [], [], []) }
    walk(model.entities, Geom::Transformation.new, nil, meshes)
    meshes
  end

  def walk(entities, transformation, inherited, meshes)
    entities.each do |e|
      next unless e.visible? && e.layer.visible?
      case e
      when Sketchup::Face
        add_face(e, transformation, e.material || inherited, meshes)
      when Sketchup::Group, Sketchup::ComponentInstance
        ents = e.is_a?(Sketchup::Group) ? e.entities : e.definition.entities
        walk(ents, transformation * e.transformation, e.material || inherited, meshes)
      end
    end
  end

  def add_face(face, transformation, material, meshes)
    mesh = face.mesh(5)
    mesh.transform!(transformation)
    out = meshes[material]
    base = out.vertices.size / 3
    mesh.points.each { |p| out.vertices.push(p.x.to_m, p.y.to_m, p.z.to_m) }
    (1..mesh.count_points).each do |i|
      n = mesh.normal_at(i)
      out.normals.push(n.x, n.y, n.z)
    end
    mesh.uvs(true).each { |uv| out.uvs.push(uv.x / uv.z, uv.y / uv.z) }
    mesh.polygons.each { |poly| poly.each { |i| out.indices << base + i.abs - 1 } }
  end

  def triangle_count(meshes) = meshes.each_value.sum { |m| m.indices.size / 3 }
end
