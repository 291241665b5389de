# The material editor opened as a user opens it in the modeller: this process is
# the host stand-in with the sample room, the add-on started from its Plugins
# folder (the real GUI library, engine stand-in and libraries), Plugins > Orvelle
# > Material Editor chosen, and faces of the room clicked with the pick tool that
# entry selects. The editor is read through the toolkit, as the demo's user reads
# windows; it knows nothing of the add-on's classes.
require "minitest/autorun"
require "fileutils"
require "host"

class EditorFromHostTest < Minitest::Test
  BUILD_DIR = ENV.fetch("ORVELLE_BUILD_DIR")
  EDITOR = "Material Editor"

  # The toolkit starts once per process: one host for every test here.
  def self.host
    @host ||= begin
      Host.reset!(support_folder: BUILD_DIR)
      load File.join(ENV.fetch("ORVELLE_SOURCE_DIR"), "examples", "sample_room.rb")
      SampleRoom.build(Sketchup.active_model)
      Host.open_window
      Host.load_plugins
      Host.pump(0.2)
      require File.join(BUILD_DIR, "Demo", "demo_user")
      Minitest.after_run do
        Host.quit
        Host.pump(0.2)
      end
      OrvelleLoader.result
    end
  end

  def setup
    assert_equal true, self.class.host, "the add-on started: #{defined?(OrvelleLoader) && OrvelleLoader.failure}"
  end

  # The pixel of the view where the point shows, and the material of the face
  # the modeller finds under it there.
  def pixel_of(point)
    view = Host.view
    at = view.screen_coords(Geom::Point3d.new(point))
    x, y = at.x.round, at.y.round
    assert (0...view.vpwidth).cover?(x) && (0...view.vpheight).cover?(y), "#{point} is in view at #{x}, #{y}"
    hit = Host.model.raytest(view.pickray(x, y))
    face = hit && hit[1].last
    [x, y, face.is_a?(Sketchup::Face) ? face.material&.name : nil]
  end

  def editor_status = DemoUser.status(EDITOR, 1)
  def type_line = DemoUser.labels(EDITOR).find { |text| text.start_with?("Type:") }

  def test_the_menu_entry_selects_the_pick_tool_whose_click_opens_the_editor_on_the_face_material
    Host.choose_menu("Plugins", "Orvelle", "Material Editor")
    Host.pump(0.1)
    assert_equal "OrvelleMaterialSelectTool", Host.tool.class.name
    assert DemoUser.window_shown?(EDITOR), "choosing the entry shows the editor"
    assert_equal "<None>", editor_status, "with no material yet"
    assert_nil type_line, "no type without a material"
    assert_match(/Select to edit/, Host.status_text)

    # The table's walnut as a model saved after the sample metals' copper was applied to it carries it.
    walnut = Host.model.materials["Walnut"]
    { "type" => -1, "lib" => "Metals", "lib_mat" => "Copper", "lib_index" => 0, "lib_mat_index" => 2 }
      .each { |key, value| walnut.set_attribute("KT_mat", key, value) }
    # The table's top (a component's face) and the back wall (a group's face).
    [[[200, 148, 30], "Walnut", "Type: Library", "Copper"],
     [[60, 300, 80], "Plaster", "Type: Generic [Custom]", nil]].each do |point, name, type, library_material|
      x, y, under = pixel_of(point)
      assert_equal name, under, "the room shows #{name} at #{x}, #{y}"
      Host.mouse_move(x, y)
      assert_equal "Edit: #{name}", Host.view.tooltip
      Host.click(x, y)
      Host.pump(0.1)
      assert_equal name, editor_status, "the click opened the editor on the face's material"
      assert_equal type, type_line
      labels = DemoUser.labels(EDITOR)
      if library_material
        assert_includes labels, library_material, "the library tab shows the library material's name"
      else
        refute_includes labels, "Copper"
      end
    end
    assert_equal "OrvelleMaterialSelectTool", Host.tool.class.name, "the tool stays for the next face"

    # Time for the preview's picture, for whoever looks at the editor's.
    Host.pump(1.0)
    screens = File.join(BUILD_DIR, "screens")
    FileUtils.mkdir_p(screens)
    assert DemoUser.picture(EDITOR, File.join(screens, "material_editor_from_pick_tool.png")), "the editor draws"
  end
end
