require_relative "helper"

# Meshes as faces hand them out, read the way the geometry walk reads them.
# Run twice: with the stand-in's C mesh reads and with its Ruby ones
# (ORVELLE_HOST_GEOM=ruby); both must answer alike.
class MeshReadsTest < HostTest
  def face(xyz = [0, 0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 0])
    f = Sketchup::Face.from_flat(model, model.entities, xyz)
    model.entities._append(f)
    f
  end

  def coords(mesh) = (1..mesh.count_points).map { |i| mesh.point_at(i).to_a }

  def test_the_reads_are_the_ones_asked_for
    assert_equal ENV["ORVELLE_HOST_GEOM"] != "ruby", Geom::NativeMesh.loaded?
  end

  def test_points_are_new_float_points_each_read
    mesh = face.mesh(7)
    p = mesh.point_at(2)
    assert_instance_of Geom::Point3d, p
    assert_equal [4.0, 0.0, 0.0], p.to_a
    assert p.to_a.all?(Float), "integer outlines answer Floats"
    p.x = 99
    assert_equal 4.0, mesh.point_at(2).x, "changing an answer leaves the mesh alone"
    refute_same mesh.point_at(2), mesh.point_at(2)
    n = mesh.normal_at(4)
    assert_instance_of Geom::Vector3d, n
    assert_equal [0.0, 0.0, 1.0], n.to_a
    assert_instance_of Geom::Point3d, mesh.uv_at(3)
    assert_equal mesh.uv_at(3, true).to_a, mesh.uv_at(3).to_a
    refute_nil mesh.uv_at(3, false)
    poly = mesh.polygon_at(1)
    poly[0] = 42
    refute_equal 42, mesh.polygon_at(1)[0], "changing a polygon leaves the mesh alone"
  end

  def test_reads_outside_the_mesh_raise
    mesh = face.mesh(0)
    [0, 5, -1, 1.0, "1", nil, 2**70].each do |i|
      e = assert_raises(IndexError, "point #{i.inspect}") { mesh.point_at(i) }
      assert_equal "point #{i} outside 1..4", e.message
      assert_raises(IndexError) { mesh.normal_at(i) }
      assert_raises(IndexError) { mesh.uv_at(i, true) }
    end
    assert_nil mesh.normal_at(4), "no normals without flag 4"
    assert_nil mesh.uv_at(4, true), "no front coordinates without flag 1"
    [0, 3, 1.0].each do |i|
      e = assert_raises(IndexError) { mesh.polygon_at(i) }
      assert_equal "polygon #{i} outside 1..2", e.message
    end
  end

  def test_transforming_a_mesh_leaves_its_face_and_other_meshes_alone
    f = face
    before = coords(f.mesh(4))
    first = f.mesh(4)
    second = f.mesh(4)
    assert_same first, first.transform!(Geom::Transformation.new([10, 20, 30]))
    assert_equal [10.0, 20.0, 30.0], first.point_at(1).to_a
    assert_equal before, coords(second)
    assert_equal before, coords(f.mesh(4))
    assert_equal before.flatten, f._coordinates.map(&:to_f)
  end

  def test_normals_stay_unit_length_under_scaling
    mesh = face([0, 0, 0, 1, 0, 1, 0, 1, 0]).mesh(4)
    mesh.transform!(Geom::Transformation.scaling(1, 1, 3))
    n = mesh.normal_at(1)
    assert_in_delta 1.0, n.length, 1e-12
    assert n.x.negative? && n.y.zero? && n.z.positive?, n.inspect
    rigid = face([0, 0, 0, 1, 0, 1, 0, 1, 0]).mesh(4)
    rigid.transform!(Geom::Transformation.rotation(ORIGIN, Z_AXIS, Math::PI))
    assert_in_delta 1 / Math.sqrt(2), rigid.normal_at(2).x, 1e-12, "(-1, 0, 1) / sqrt 2 turned half round z"
    assert_in_delta 1 / Math.sqrt(2), rigid.normal_at(2).z, 1e-12
    assert_raises(FrozenError) { face.mesh(0).freeze.transform!(Geom::Transformation.new) }
  end

  def test_adding_to_a_faces_mesh_leaves_the_face_alone
    f = face
    mesh = f.mesh(4)
    assert_equal 5, mesh.add_point([9, 9, 9])
    assert_equal 3, mesh.add_polygon(1, 2, 5)
    assert_equal [9.0, 9.0, 9.0], mesh.point_at(5).to_a
    fresh = f.mesh(4)
    assert_equal 4, fresh.count_points
    assert_equal 2, fresh.count_polygons
    assert_equal 12, f._coordinates.size
    f.mesh(0).add_polygon(1, 3, 4)
    assert_equal 2, f.mesh(0).count_polygons, "a polygon alone added to a face's mesh"
  end

  def test_a_mesh_made_point_by_point_reads_back_the_same
    mesh = Geom::PolygonMesh.new
    mesh.add_polygon(Geom::Point3d.new(0, 0, 0), Geom::Point3d.new(1, 0, 0), Geom::Point3d.new(0, 1, 0))
    mesh.add_polygon(1, 3, -2)
    assert_equal [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]], coords(mesh)
    assert_equal [1, 3, -2], mesh.polygon_at(2)
    mesh.transform!(Geom::Transformation.new([0, 0, 5]))
    assert_equal [1.0, 0.0, 5.0], mesh.point_at(2).to_a
    assert_nil mesh.normal_at(1)
  end

  def uvs(mesh, front = true) = (1..mesh.count_points).map { |i| mesh.uv_at(i, front).to_a }

  # Meshes may be made from what the face cached; every change must show.
  def test_a_mesh_follows_its_face_through_every_change
    f = face
    mat = model.materials.add("Tiles")
    mat.texture = png_file
    f.material = mat
    f.back_material = mat
    plain = uvs(f.mesh(5))
    mat.texture.size = [mat.texture.width * 2, mat.texture.height * 4]
    halved = uvs(f.mesh(5))
    plain.zip(halved).each do |(u, v, q), (u2, v2, q2)|
      assert_in_delta u / 2, u2, 1e-12
      assert_in_delta v / 4, v2, 1e-12
      assert_equal q, q2
    end
    assert_equal halved, uvs(f.mesh(2), false), "the back side has the same texture"
    f.material = nil
    refute_equal halved, uvs(f.mesh(1)), "no texture: coordinates in inches"
    assert_equal halved, uvs(f.mesh(2), false)
    assert_equal uvs(f.mesh(3), true), uvs(f.mesh(1), true)

    before = coords(f.mesh(4))
    normal = f.mesh(4).normal_at(1).to_a
    model.start_operation("Reverse", true)
    f.reverse!
    model.commit_operation
    assert_equal before.reverse, coords(f.mesh(4))
    assert_equal normal.map(&:-@), f.mesh(4).normal_at(1).to_a
    assert_equal f.mesh(0).count_polygons, f.mesh(5).count_polygons
    Sketchup.undo
    assert_equal before, coords(f.mesh(4))
    assert_equal normal, f.mesh(4).normal_at(1).to_a

    f.erase!
    assert_raises(TypeError) { f.mesh(5) }
    assert_raises(TypeError) { f.mesh(0) }
  end

  def test_flags_that_are_no_small_integer_are_read_as_before
    f = face
    assert_equal coords(f.mesh(4)), coords(f.mesh(4.0.to_i))
    odd = f.mesh(nil)
    all = f.mesh(7)
    assert_equal [all.normal_at(1).to_a, uvs(all), uvs(all, false)], [odd.normal_at(1).to_a, uvs(odd), uvs(odd, false)]
    assert_equal 4, f.mesh.count_points
    assert_nil f.mesh.normal_at(1)
    refute_nil f.mesh(2**64 + 4).normal_at(1)
  end

  def test_moved_normals_are_the_arithmetic_ones_even_for_minus_zero
    f = face
    f.reverse!
    assert_equal "-0.0", f.mesh(4).normal_at(1).x.to_s, "a reversed face's normal keeps its minus zero"
    moved = f.mesh(4).transform!(Geom::Transformation.new([3, 4, 5]))
    assert_equal "0.0", moved.normal_at(1).x.to_s, "1 * -0.0 + 0 * y + 0 * z is 0.0"
    assert_equal [0.0, 0.0, 1.0], f.mesh(4).transform!(Geom::Transformation.new([1, 1, 1])).normal_at(2).to_a.map(&:abs)
    g = face([0, 0, 0, 4, 0, 0, 4, 2, 0])
    same = g.mesh(4).transform!(Geom::Transformation.new([1, 2, 3]))
    assert_equal g.normal.to_a, same.normal_at(3).to_a
    assert_equal [[1.0, 2.0, 3.0], [5.0, 2.0, 3.0], [5.0, 4.0, 3.0]], coords(same)
    turned = g.mesh(4).transform!(Geom::Transformation.rotation([0, 0, 0], [1, 0, 0], Math::PI / 2))
    refute_in_delta g.normal.z, turned.normal_at(1).z, 0.5
  end

  def test_a_mesh_of_a_closed_model_is_refused
    f = face
    f.mesh(5)
    model._close
    assert_raises(TypeError) { f.mesh(5) }
  end
end
