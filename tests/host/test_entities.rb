require_relative "helper"

# What the extension's geometry walk, camera and dictionaries rely on.
class EntitiesTest < HostTest
  def test_concave_face_mesh_is_one_based_with_hidden_diagonals
    # An L-shaped outline: a fan from the first point would cover the notch.
    pts = [[0, 0, 0], [20, 0, 0], [20, 10, 0], [10, 10, 0], [10, 20, 0], [0, 20, 0]]
    mesh = model.entities.add_face(pts).mesh(5)
    assert_equal 6, mesh.count_points
    assert_equal 4, mesh.count_polygons
    area = 0.0
    boundary = []
    (1..4).each do |i|
      poly = mesh.polygon_at(i)
      assert poly.all? { |k| k.abs.between?(1, 6) }
      a, b, c = poly.map { |k| mesh.point_at(k.abs) }
      area += a.vector_to(b).cross(a.vector_to(c)).z / 2
      poly.each_with_index { |k, j| boundary << [k, poly[(j + 1) % 3].abs] if k.positive? }
    end
    assert_in_delta 300.0, area, 1e-9, "triangles cover the outline exactly, all facing +z"
    assert_equal (1..6).map { |k| [k, k % 6 + 1] }.sort, boundary.sort, "only outline edges are shown"
    assert_equal Geom::Vector3d.new(0, 0, 1), mesh.normal_at(3)
    assert_raises(IndexError) { mesh.point_at(0) }
    assert_raises(IndexError) { mesh.polygon_at(5) }
  end

  def test_mesh_flags_and_texture_coordinates
    face = square(model.entities)
    mat = model.materials.add("Brick")
    mat.texture = png_file
    mat.texture.size = [5, 2]
    face.material = mat
    front = face.mesh(5)
    assert_nil face.mesh(0).normal_at(1)
    assert_nil front.uv_at(1, false), "no back coordinates without flag 2"
    uv = (1..4).map { |i| front.uv_at(i, true).to_a }
    assert_includes uv, [2.0, 5.0, 1.0], "u = x / 5, v = y / 2 on a horizontal face"
    back = face.mesh(6)
    assert_equal [10.0, 10.0, 1.0], back.uv_at(3, false).to_a, "the plain back side maps 1 inch to 1"
    uvq = face.get_UVHelper(true, true).get_front_UVQ([5, 4, 0])
    assert_equal [1.0, 2.0, 1.0], uvq.to_a
  end

  def test_transform_mesh_and_transformation_layout
    t = Geom::Transformation.new([1, 2, 3]) * Geom::Transformation.rotation(ORIGIN, Z_AXIS, Math::PI / 2)
    a = t.to_a
    assert_equal 16, a.size
    assert_equal [1.0, 2.0, 3.0, 1.0], a[12, 4], "translation in the last column"
    assert_in_delta 1.0, a[1], 1e-12, "x axis maps to +y: column 0 is (0, 1, 0)"
    mesh = square(model.entities).mesh(4)
    mesh.transform!(t)
    p = mesh.point_at(2)
    assert_in_delta 1.0, p[0], 1e-9
    assert_in_delta 12.0, p[1], 1e-9
    assert_in_delta 1.0, mesh.normal_at(1).z, 1e-9
    assert_in_delta 0.0254, 1.to_m, 1e-15
    assert_in_delta 0.3048, p[1].to_m, 1e-12
    # A placement hands out a copy: changing it leaves the placement where it was.
    group = model.entities.add_group
    group.transformation = t
    copy = group.transformation
    copy.set!(Geom::Transformation.new)
    assert_equal a, group.transformation.to_a
    assert_equal a, t.clone.to_a
  end

  # The forms of Geom::Transformation.new that the geometry walk makes; an image is
  # placed by its origin and normal, then turned about Z_AXIS at ORIGIN.
  def test_transformation_forms_and_image_placement
    quarter = Math::PI / 2
    cases = {
      [] => Geom::Transformation::IDENTITY,
      [[1, 2, 3], Z_AXIS] => [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1],
      [ORIGIN, Z_AXIS, quarter] => [0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
      [[5, 0, 0], Z_AXIS, Math::PI] => [-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1],
    }
    cases.each do |args, expected|
      actual = Geom::Transformation.new(*args).to_a
      expected.zip(actual).each { |e, a| assert_in_delta e, a, 1e-12, args.inspect }
    end
    image = model.entities.add_image(png_file("pic.png"), [1, 2, 3], 40)
    image.transform!(Geom::Transformation.rotation([1, 2, 3], X_AXIS, 0.7) *
                     Geom::Transformation.rotation([1, 2, 3], Z_AXIS, 0.4))
    refute_in_delta 0.0, image.zrotation, 1e-6
    placed = Geom::Transformation.new(image.origin, image.normal) *
             Geom::Transformation.new(ORIGIN, Z_AXIS, image.zrotation)
    image.transformation.to_a.zip(placed.to_a).each { |e, a| assert_in_delta e, a, 1e-9 }
  end

  # Each step names a definition (an add, a rename, a group made) or frees a name (an
  # undone add or rename, a purge); the names are those of the valid definitions after it.
  def test_definition_names_number_copies_from_the_lowest_free_number
    defs = model.definitions
    steps = [
      ["three chairs", -> { 3.times { defs.add("Chair") } }, %w[Chair Chair#1 Chair#2]],
      ["a copy of a copy", -> { defs.add("Chair#1") }, %w[Chair Chair#1 Chair#2 Chair#3]],
      ["a rename frees its number", -> { defs["Chair#1"].name = "Table" }, %w[Chair Table Chair#2 Chair#3]],
      ["the freed number is given again", -> { defs.add("Chair") }, %w[Chair Table Chair#2 Chair#3 Chair#1]],
      ["an undone add frees its name", lambda {
        model.start_operation("Add")
        defs.add("Chair")
        model.commit_operation
        Host.undo
      }, %w[Chair Table Chair#2 Chair#3 Chair#1]],
      ["an undone rename takes the old name back", lambda {
        model.start_operation("Rename")
        defs["Table"].name = "Chair"
        model.commit_operation
        Host.undo
      }, %w[Chair Table Chair#2 Chair#3 Chair#1]],
      ["a purge frees every unplaced name", -> { defs.purge_unused }, []],
      ["after the purge", -> { 2.times { defs.add("Chair") } }, %w[Chair Chair#1]],
      ["groups", -> { 2.times { model.entities.add_group } }, %w[Chair Chair#1 Group Group#1]]
    ]
    steps.each do |title, step, names|
      step.call
      assert_equal names, defs.map(&:name), title
      assert_equal names.size, defs.length, title
      names.each_with_index { |name, i| assert_equal name, defs[i].name, title }
    end
  end

  def test_kinds_collections_and_missing_keys
    ents = model.entities
    face = square(ents)
    defn = model.definitions.add("Chair")
    square(defn.entities)
    inner = model.definitions.add("Leg")
    defn.entities.add_instance(inner, Geom::Transformation.new)
    i1 = ents.add_instance(defn, Geom::Transformation.new([100, 0, 0]))
    ents.add_instance(defn, Geom::Transformation.new([200, 0, 0]))
    group = ents.add_group
    square(group.entities, 5)
    image = ents.add_image(png_file("pic.png"), [1, 2, 3], 40)
    section = ents.add_section_plane([[0, 0, 10], [0, 0, 1]])
    kinds = { face => Sketchup::Face, i1 => Sketchup::ComponentInstance, group => Sketchup::Group,
              image => Sketchup::Image, section => Sketchup::SectionPlane, defn => Sketchup::ComponentDefinition }
    kinds.each do |entity, klass|
      assert_kind_of klass, entity
      (kinds.values - [klass]).each { |other| refute_kind_of other, entity }
    end
    assert_equal 6, ents.length
    assert_equal 6, ents.count
    assert_same face, ents[0]
    assert_equal 2, defn.count_instances
    assert_equal [i1], defn.instances.first(1)
    assert group.definition.group?
    assert_same defn, model.definitions["Chair"]
    assert_equal [1.0, 2.0, 3.0], image.origin.to_a
    assert_equal [40.0, 20.0], [image.width, image.height], "height follows the picture's 2:1 pixels"
    assert_equal 0.0, image.zrotation
    assert_equal [0.0, 0.0, 1.0, -10.0], section.get_plane
    assert_nil face.get_attribute("KT_mat", "ior")
    assert_nil face.attribute_dictionaries
    face.set_attribute("KT_mat", "ior", 1.5)
    assert_nil face.get_attribute("KT_mat", "other")
    assert_nil face.attribute_dictionaries["Absent"]
    assert_equal 1.5, face.attribute_dictionaries["KT_mat"]["ior"]
    assert_equal "Layer0", face.layer.name
    assert face.visible?
    assert_raises(ArgumentError) { face.set_attribute("KT_mat", "bad", Object.new) }
  end

  def test_materials_by_index_and_name_and_sides
    face = square(model.entities)
    red = model.materials.add("Red")
    red.color = [255, 0, 0]
    face.material = "Red"
    face.back_material = red
    assert_same red, model.materials[0]
    assert_same red, model.materials["Red"]
    assert_nil model.materials["Blue"]
    assert_equal "Red1", model.materials.add("Red").name
    assert_same red, face.back_material
    assert_equal [255, 0, 0, 255], face.material.color.to_a
    assert_raises(ArgumentError) { face.material = "Blue" }
  end

  def test_erased_entities_are_invalid_and_refuse_calls
    face = square(model.entities)
    face.erase!
    refute face.valid?
    assert face.deleted?
    assert_equal 0, model.entities.length
    assert_raises(TypeError) { face.get_attribute("a", "b") }
    assert_raises(TypeError) { face.mesh }
  end

  def test_pages_cameras_and_slideshow
    view = model.active_view
    view.camera = Sketchup::Camera.new([0, -100, 0], [0, 0, 0], [0, 0, 1])
    model.pages.add("Front")
    view.camera = Sketchup::Camera.new([100, 0, 0], [0, 0, 0], [0, 0, 1])
    model.pages.add("Side")
    assert_equal 2, model.pages.count
    assert_equal "Side", model.pages[1].name
    assert_equal [100.0, 0.0, 0.0], model.pages["Side"].camera.eye.to_a
    assert_equal 2.0, model.pages.slideshow_time
    page, ratio = model.pages.show_frame_at(1.0)
    assert_equal "Side", page.name
    assert_in_delta 0.5, ratio, 1e-12
    assert_in_delta 50.0, view.camera.eye.x, 1e-9, "the view moved halfway"
    assert_nil model.pages.show_frame_at(2.5)
    cam = view.camera
    cam.set([0, -10, 0], [0, 0, 0], [0, 0, 1])
    assert_equal [0.0, 1.0, 0.0], cam.direction.to_a
    cam.image_width = 0
    cam.focal_length = 36
    assert_in_delta 36.0, cam.focal_length, 1e-9
  end

  def test_shadow_time_copy_survives_utc
    info = model.shadow_info
    t = info["ShadowTime"]
    t.localtime("+05:00").utc
    assert_equal info["ShadowTime"], t
    assert_kind_of Geom::Vector3d, info["SunDirection"]
    assert info["SunDirection"].z.positive?, "the sun is up at noon in June"
  end

  def test_module_answers
    assert_match(/\A\d+\./, Sketchup.version)
    assert_equal 1.0, Sketchup.parse_length("1")
    assert_in_delta 100.0 / 2.54, Sketchup.parse_length("1m"), 1e-9
    assert_raises(ArgumentError) { "12 parsecs".to_l }
    FileUtils.mkdir_p(File.join(@tmp, "Plugins", "Orvelle"))
    assert_equal File.join(@tmp, "Plugins", "Orvelle"), Sketchup.find_support_file("Plugins/Orvelle")
    assert_nil Sketchup.find_support_file("missing.png", "Plugins/Orvelle/Images")
    assert_equal true, Object.const_defined?("Sketchup")
  end
end
