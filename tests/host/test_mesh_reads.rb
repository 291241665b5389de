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
end
