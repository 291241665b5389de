require_relative "helper"
require_relative "../../examples/sample_room"
require_relative "../../examples/large_model"

class ExamplesTest < HostTest
  def triangles(entities, seen = [])
    entities.sum do |e|
      case e
      when Sketchup::Face then e.mesh.count_polygons
      when Sketchup::Group, Sketchup::ComponentInstance then triangles(e.definition.entities)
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

  def test_large_model_generator_counts
    m = LargeModel.build(model, faces: 50, instances: 7)
    assert_equal 7, m.entities.count
    assert_equal 350, triangles(m.entities)
    assert_equal ["Large Model"], Host.undo_steps
  end
end
