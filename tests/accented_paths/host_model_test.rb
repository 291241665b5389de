require_relative "../host/helper"

# A model saved into and opened from a folder whose name and neighbours hold
# accented letters, spaces and quotes, with accented material names and
# texture files: run in the C locale as well as in a UTF-8 one.
class AccentedModelFileTest < HostTest
  def test_a_model_saved_among_accented_files_reopens_with_its_names_and_textures
    folder = File.join(@tmp, "Projets", "Maison d'été")
    FileUtils.mkdir_p(folder)
    texture = File.join(folder, "bois clair.jpg")
    File.binwrite(texture, Sketchup::ImageWriter.png(2, 1))
    wood = model.materials.add("Bois clair « été »")
    wood.texture = texture
    wood.set_attribute("KT_Mat_c0", "texture", File.join(folder, "pierre_façade.png"))
    square(model.entities).material = wood
    path = File.join(folder, "maison d'été.skp")

    assert Host.save_model(path), Host.messageboxes.inspect
    assert Host.save_model(path), "a second save finds the first one's folder and neighbours"
    Host.open_model(path)

    assert_equal path, model.path
    assert_equal "maison d'été", model.title
    reopened = model.materials["Bois clair « été »"]
    refute_nil reopened, model.materials.map(&:name).inspect
    assert_equal texture, reopened.texture.filename
    assert_equal File.join(folder, "pierre_façade.png"), reopened.get_attribute("KT_Mat_c0", "texture")
    assert_equal ["bois clair.jpg", "maison d'été.skp"], Dir.children(folder).map { |n| n.dup.force_encoding("UTF-8") }.sort
  end
end
