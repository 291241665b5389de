require_relative "helper"
require_relative "../../examples/sample_room"
require_relative "../../examples/large_model"
require_relative "../../examples/scale_model"
require_relative "../../examples/exploded_model"
require_relative "../../examples/piece_model"

class ExamplesTest < HostTest
  # Triangles in `entities`; with shown_only, those a render shows: hidden elements
  # and those on hidden layers left out.
  def triangles(entities, shown_only: false)
    entities.sum do |e|
      next 0 if shown_only && !(e.visible? && e.layer.visible?)
      case e
      when Sketchup::Face then e.mesh.count_polygons
      when Sketchup::Group, Sketchup::ComponentInstance then triangles(e.definition.entities, shown_only: shown_only)
      else 0
      end
    end
  end

  def test_sample_room_has_what_a_render_needs
    m = SampleRoom.build(model, @tmp)
    assert_equal ["Sample Room"], Host.undo_steps
    table = m.definitions["Table"]
    leg = m.definitions["Table Leg"]
    assert_equal 4, m.definitions["Chair"].count_instances, "repeated component"
    assert_equal 8, leg.count_instances, "nested in the table and in every chair"
    assert(table.entities.any? { |e| e.is_a?(Sketchup::ComponentInstance) && e.definition == leg })
    assert(m.entities.any? { |e| e.is_a?(Sketchup::Group) })
    assert(m.entities.any? { |e| e.is_a?(Sketchup::Image) })
    assert(m.materials.any?(&:texture), "a textured material")
    assert(m.materials.any? { |x| x.texture.nil? }, "a plain material")
    assert_equal %w[Overview Table Sofa], m.pages.map(&:name)
    count = triangles(m.entities)
    path = File.join(@tmp, "room.json")
    Host.save_model(path)
    Host.open_model(path)
    assert_equal count, triangles(model.entities)
    assert_equal 8, model.definitions["Table Leg"].count_instances
  end

  # Without a folder of the caller's, the pictures go to a temporary one that
  # is gone once the model holds their bytes, and the model still writes them.
  def test_sample_room_leaves_no_folder_behind_and_keeps_its_pictures
    system_temp = File.join(@tmp, "system-temp")
    Dir.mkdir(system_temp)
    saved = ENV["TMPDIR"]
    ENV["TMPDIR"] = system_temp
    begin
      m = SampleRoom.build(model)
    ensure
      ENV["TMPDIR"] = saved
    end
    assert_empty Dir.children(system_temp)
    # The host's writer takes what wears a texture, never the material itself: each
    # textured material is written from a group of a moment that wears it.
    wearers = m.materials.select(&:texture).map do |mat|
      group = m.entities.add_group
      group.material = mat
      group
    end
    pictures = wearers + m.entities.grep(Sketchup::Image)
    assert_equal 3, pictures.size
    writer = Sketchup.create_texture_writer
    pictures.each_with_index do |picture, i|
      out = File.join(@tmp, "written#{i}.png")
      writer.load(picture)
      assert_equal FILE_WRITE_OK, writer.write(picture, out)
      assert File.binread(out).start_with?("\x89PNG".b), out
    end
  end

  def test_large_model_generator_counts
    m = LargeModel.build(model, faces: 50, instances: 7)
    assert_equal 7, m.entities.count
    assert_equal 350, triangles(m.entities)
    assert_equal ["Large Model"], Host.undo_steps
  end

  # generator, triangles asked for, shown triangles, top-level elements, mirrored
  # top-level placements, top-level placements on hidden layers
  def test_scale_exploded_and_piece_model_generators
    cases = [
      [ScaleModel, 100, 120, 5, 1, 0],
      [ScaleModel, 1000, 1008, 48, 9, 6],
      [ExplodedModel, 100, 100, 100, 0, 0],
      [ExplodedModel, 7, 7, 7, 0, 0],
      [PieceModel, 1000, 1008, 42, 8, 0]
    ]
    cases.each do |generator, asked, shown, top, mirrored, hidden|
      Host.reset!(support_folder: @tmp)
      m = generator.build(model, triangles: asked)
      title = "#{generator} #{asked}"
      assert_equal shown, triangles(m.entities, shown_only: true), title
      assert_equal top, m.entities.count, title
      placed = m.entities.select { |e| e.is_a?(Sketchup::Group) || e.is_a?(Sketchup::ComponentInstance) }
      turned = placed.map(&:transformation).count { |t| t.xaxis.cross(t.yaxis).dot(t.zaxis).negative? }
      assert_equal mirrored, turned, title
      assert_equal hidden, placed.count { |g| !g.layer.visible? }, title
    end
  end
end
