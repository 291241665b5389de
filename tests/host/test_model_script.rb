require_relative "helper"

# A parametric model written as the modeller's users write their scripts,
# run through the stand-in and measured afterwards.
class ModelScriptTest < HostTest
  POSTS = 8
  RING = 200.0

  # Posts turned to face the centre and stretched one after another, a
  # tank, a half-round arch and a hexagonal plate pressed into the ground.
  def build_pavilion
    model = Sketchup.active_model
    model.start_operation("Pavilion", true)
    ents = model.active_entities

    post = model.definitions.add("Post")
    base = post.entities.add_face([-2, -2, 0], [2, -2, 0], [2, 2, 0], [-2, 2, 0])
    base.reverse! if base.normal.z < 0
    base.pushpull(100)

    POSTS.times do |i|
      angle = (360.0 / POSTS * i).degrees
      at = Geom::Point3d.new(RING * Math.cos(angle), RING * Math.sin(angle), 0)
      t = Geom::Transformation.translation(at) *
          Geom::Transformation.rotation(ORIGIN, Z_AXIS, angle) *
          Geom::Transformation.scaling(1, 1, 1 + i * 0.1)
      ents.add_instance(post, t).name = "Post #{i + 1}"
    end

    circle = ents.add_circle(ORIGIN, Z_AXIS, 1.m, 24)
    tank = ents.add_face(circle)
    tank.reverse! if tank.normal.z < 0
    tank.pushpull(2.m)

    arch = ents.add_arc([0, 0, 300], X_AXIS, Y_AXIS.reverse, 5.feet, 0, 180.degrees, 12)
    ents.add_face(arch.map { |e| e.start.position } << arch.last.end.position)

    hexagon = ents.add_ngon([500, 0, 0], Z_AXIS, 50.cm, 6)
    ents.add_face(hexagon).pushpull(-10.mm)
    model.commit_operation
    { post: post, tank: tank, arch: arch, hexagon: hexagon }
  end

  def faces(entities) = entities.grep(Sketchup::Face)

  # Divergence theorem: positive and exact only for a closed solid whose
  # faces all point out of it.
  def volume(faces)
    faces.sum { |f| f.area * f.normal.dot(f.points.first) / 3.0 }
  end

  def regular_polygon_area(sides, radius) = sides * radius * radius * Math.sin(2 * Math::PI / sides) / 2

  def assert_point(expected, actual, msg = nil)
    expected.to_a.zip(actual.to_a).each { |e, a| assert_in_delta e, a, 1e-6, msg || "#{actual} for #{expected}" }
  end

  def test_pavilion_geometry
    parts = build_pavilion
    post_faces = faces(parts[:post].entities)
    assert_equal 6, post_faces.size, "a box from a pushed square"
    assert_in_delta 4 * 4 * 100, volume(post_faces), 1e-6
    box = parts[:post].bounds
    assert_point [-2, -2, 0], box.min
    assert_point [2, 2, 100], box.max

    posts = model.entities.grep(Sketchup::ComponentInstance)
    assert_equal POSTS, posts.size
    posts.each_with_index do |inst, i|
      angle = Math::PI * 2 * i / POSTS
      radial = Geom::Vector3d.new(Math.cos(angle), Math.sin(angle), 0)
      # The post's local +x face centre lies further out along its ring
      # direction, at its stretched height.
      top = inst.transformation * Geom::Point3d.new(2, 0, 100)
      assert_point [(RING + 2) * radial.x, (RING + 2) * radial.y, 100 * (1 + i * 0.1)], top, "post #{i + 1}"
      assert_in_delta 100 * (1 + i * 0.1), inst.bounds.depth, 1e-6
    end
    assert_equal "Post 3", posts[2].name

    tank = faces(model.entities).select { |f| f.bounds.center.distance([0, 0, 1.m]) < 1.m + 1e-6 }
    assert_equal 26, tank.size, "24 sides and two caps"
    assert_in_delta regular_polygon_area(24, 1.m) * 2.m, volume(tank), 1e-6
    assert_in_delta 2.m, parts[:tank].bounds.min.z, 1e-9, "the pushed face is the top cap"
    assert_equal Geom::Vector3d.new(0, 0, 1), parts[:tank].normal

    arch = parts[:arch]
    assert_equal 12, arch.size
    assert_point [60, 0, 300], arch.first.start.position
    assert_point [0, 0, 360], arch[5].end.position, "the half-way point is at the top"
    assert_point [-60, 0, 300], arch.last.end.position
    half_disc = faces(model.entities).find { |f| (f.bounds.max.z - 360).abs < 1e-6 }
    assert_in_delta regular_polygon_area(24, 60) / 2, half_disc.area, 1e-6
    assert_in_delta 1.0, half_disc.normal.y.abs, 1e-12

    plate = faces(model.entities).select { |f| f.bounds.min.x > 400 }
    assert_equal 8, plate.size
    assert_in_delta regular_polygon_area(6, 50.cm) * 10.mm, volume(plate), 1e-6
    assert_in_delta(-10.mm, Geom::BoundingBox.new.add(plate.map(&:bounds)).min.z, 1e-9)
    assert_in_delta 0.0, Geom::BoundingBox.new.add(plate.map(&:bounds)).max.z, 1e-9

    box = model.bounds
    assert_in_delta(-10.mm, box.min.z, 1e-9)
    assert_in_delta 360, box.max.z, 1e-9
    assert_in_delta 500 + 50.cm, box.max.x, 1e-9

    assert_equal ["Pavilion"], model._undo_steps, "the whole script is one undo step"
    model._undo
    assert_empty model.entities.to_a
  end

  # Direction of the push against the face's own normal: a reversed face or
  # a negative distance goes the other way, and the solid still faces out.
  def test_pushpull_direction_and_undo
    cases = [[false, 5, 0, 5], [false, -5, -5, 0], [true, 5, -5, 0], [true, -5, 0, 5]]
    cases.each do |reversed, distance, low, high|
      Host.reset!(support_folder: @tmp)
      face = square(model.entities)
      face.reverse! if reversed
      normal = face.normal
      outline = face.points
      face.pushpull(distance)
      all = faces(model.entities)
      box = Geom::BoundingBox.new.add(all.map(&:bounds))
      label = "reversed #{reversed}, distance #{distance}"
      assert_equal 6, all.size, label
      assert_in_delta low, box.min.z, 1e-9, label
      assert_in_delta high, box.max.z, 1e-9, label
      assert_in_delta 500, volume(all), 1e-9, label
      expected = distance.positive? ? normal : normal.reverse
      assert_equal expected, face.normal, "#{label}: the moved face points out of the solid"
      assert_nil face.pushpull(0)
      model._undo
      assert_equal [face], model.entities.to_a, label
      assert_equal outline, face.points, label
      assert_equal normal, face.normal, label
    end
  end

  def test_conversions
    table = [[45.degrees, Math::PI / 4], [Math::PI.radians, 180.0], [90.degrees.radians, 90.0],
             [3.inch, 3.0], [2.feet, 24.0], [1.m, 39.37007874015748], [2.54.cm, 1.0], [25.4.mm, 1.0],
             [12.to_feet, 1.0], [1.m.to_m, 1.0], [100.to_l, 100.0], ["30cm".to_l, 30 / 2.54], ["2'".to_l, 24.0]]
    table.each_with_index { |(got, want), i| assert_in_delta want, got, 1e-12, "row #{i}" }
    assert_kind_of Float, 10.mm
  end

  def test_transformations
    t = Geom::Transformation
    turn = t.rotation([1, 0, 0], Z_AXIS, 90.degrees)
    table = [
      [t.translation([1, 2, 3]), [1, 1, 1], [2, 3, 4]],
      [t.translation(Geom::Vector3d.new(0, 0, 5)), [1, 1, 1], [1, 1, 6]],
      [turn, [2, 0, 0], [1, 1, 0]],
      [t.new([1, 0, 0], Z_AXIS, 90.degrees), [2, 0, 0], [1, 1, 0]],
      [t.rotation(ORIGIN, X_AXIS, 90.degrees), [0, 1, 0], [0, 0, 1]],
      [t.scaling(2), [1, 2, 3], [2, 4, 6]],
      [t.new(2), [1, 2, 3], [2, 4, 6]],
      [t.scaling(1, 2, 3), [1, 1, 1], [1, 2, 3]],
      [t.scaling([1, 1, 1], 2), [2, 2, 2], [3, 3, 3]],
      [t.scaling(Geom::Point3d.new(1, 1, 1), 2, 3, 4), [2, 2, 2], [3, 4, 5]],
      [t.axes([10, 0, 0], Y_AXIS, X_AXIS.reverse, Z_AXIS), [1, 2, 0], [8, 1, 0]],
      [t.axes(ORIGIN, Y_AXIS, Z_AXIS), [0, 0, 1], [1, 0, 0]],
      [t.translation([5, 0, 0]) * t.rotation(ORIGIN, Z_AXIS, 90.degrees), [1, 0, 0], [5, 1, 0]],
      [t.rotation(ORIGIN, Z_AXIS, 90.degrees) * t.translation([5, 0, 0]), [1, 0, 0], [0, 6, 0]],
      [turn.inverse, [1, 1, 0], [2, 0, 0]]
    ]
    table.each_with_index do |(tr, from, to), i|
      assert_point to, tr * Geom::Point3d.new(from), "row #{i}"
      assert_point from, tr.inverse * (tr * Geom::Point3d.new(from)), "row #{i} undone"
    end
    placed = t.translation([3, 4, 5]) * turn * t.scaling([1, 1, 1], 2, 3, 4)
    assert_equal t.new, placed * placed.inverse
    assert_raises(ArgumentError) { t.scaling(0).inverse }
  end

  def test_bad_curves_are_refused
    ents = model.entities
    assert_raises(ArgumentError) { ents.add_circle(ORIGIN, Z_AXIS, 10, 2) }
    assert_raises(ArgumentError) { ents.add_circle(ORIGIN, [0, 0, 0], 10) }
    assert_raises(ArgumentError) { ents.add_ngon(ORIGIN, Z_AXIS, 10, 2) }
    assert_raises(ArgumentError) { ents.add_arc(ORIGIN, X_AXIS, Z_AXIS, 0, 0, 1) }
    assert_raises(ArgumentError) { ents.add_arc(ORIGIN, Z_AXIS, Z_AXIS, 5, 0, 1) }
    assert_raises(ArgumentError) { ents.add_arc(ORIGIN, X_AXIS, Z_AXIS, 5, 1, 1) }
    assert_empty ents.to_a, "nothing is added by a refused call"
    # An x axis off the arc's plane counts by its part in the plane.
    arc = ents.add_arc(ORIGIN, [1, 0, 1], Z_AXIS, 5, 0, 90.degrees, 3)
    assert_point [5, 0, 0], arc.first.start.position
    assert_point [0, 5, 0], arc.last.end.position
  end
end
