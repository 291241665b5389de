require_relative "helper"

# Sketchup.create_texture_writer and the writer's load and write: the modeller's
# writer takes a face (either side), a group, a component instance or an image,
# never a material on its own.
class TextureWriterTest < HostTest
  def setup
    super
    @painted = model.materials.add("Painted")
    @painted.texture = png_file("painted.png")
    @backed = model.materials.add("Backed")
    backed = File.join(@tmp, "backed.png")
    File.binwrite(backed, Sketchup::ImageWriter.png(3, 1))
    @backed.texture = backed
  end

  def bytes(name) = File.binread(File.join(@tmp, name))

  def test_entities_wearing_a_texture_are_written_from_their_bytes
    ents = model.entities
    face = square(ents).tap { |f| f.material = @painted; f.back_material = @backed }
    group = ents.add_group.tap { |g| g.material = @painted }
    instance = ents.add_instance(model.definitions.add("Box"), Geom::Transformation.new).tap { |i| i.material = @backed }
    photo = File.join(@tmp, "photo.png")
    File.binwrite(photo, Sketchup::ImageWriter.png(4, 3))
    image = ents.add_image(photo, [0, 0, 0], 10)
    cases = [
      ["face, front", face, true, "painted.png"],
      ["face, back", face, false, "backed.png"],
      ["group", group, true, "painted.png"],
      ["component instance", instance, true, "backed.png"],
      ["image", image, true, "photo.png"]
    ]
    writer = Sketchup.create_texture_writer
    cases.each do |label, entity, front, source|
      out = File.join(@tmp, "out-#{label}.png")
      assert_operator writer.load(entity, front), :>, 0, label
      assert_equal FILE_WRITE_OK, writer.write(entity, out, front), label
      assert_equal bytes(source), File.binread(out), label
    end
    assert_equal 3, writer.length, "one handle per picture"
    assert_equal writer.load(group), writer.load(face), "the same picture, the same handle"
  end

  def test_an_entity_without_a_texture_writes_nothing
    writer = Sketchup.create_texture_writer
    bare = square(model.entities)
    out = File.join(@tmp, "bare.png")
    assert_equal 0, writer.load(bare)
    assert_equal FILE_WRITE_FAILED_INVALID_TYPE, writer.write(bare, out)
    refute File.exist?(out)
  end

  def test_a_material_is_refused
    writer = Sketchup.create_texture_writer
    out = File.join(@tmp, "material.png")
    assert_raises(TypeError) { writer.load(@painted) }
    assert_raises(TypeError) { writer.write(@painted, out) }
    refute File.exist?(out)
    assert_equal 0, writer.length
  end
end
