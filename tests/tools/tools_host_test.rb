# The tools of an add-on started by the host stand-in's loader, chosen the way a user
# chooses them, in a fresh host process.
require "minitest/autorun"
require "fileutils"
require "json"
require "open3"
require "tmpdir"

class ToolsHostTest < Minitest::Test
  PLUGIN_DIR = ENV.fetch("ORVELLE_PLUGIN_DIR")
  SOURCE_DIR = ENV.fetch("ORVELLE_SOURCE_DIR")
  SCENARIO = File.join(__dir__, "tools_scenario.rb")
  LOADER = File.join(SOURCE_DIR, "platform/host/plugins/orvelle_loader.rb")

  def setup = @tmp = Dir.mktmpdir("tools-test")
  def teardown = FileUtils.rm_rf(@tmp)

  def run_scenario
    support = File.join(@tmp, "support")
    plugins = File.join(support, "Plugins", "Orvelle")
    FileUtils.mkdir_p(plugins)
    FileUtils.cp(LOADER, File.join(support, "Plugins"))
    Dir.children(PLUGIN_DIR).each { |name| File.symlink(File.join(PLUGIN_DIR, name), File.join(plugins, name)) }
    home = File.join(@tmp, "home")
    env = { "HOME" => home, "XDG_DATA_HOME" => File.join(home, "data"), "XDG_CONFIG_HOME" => File.join(home, "config") }
    out, err, status = Open3.capture3(env, RbConfig.ruby, "-I", File.join(SOURCE_DIR, "platform/host/lib"),
                                      SCENARIO, support)
    assert status.success?, "the host ended badly (#{status.inspect}):\n#{out}\n#{err}"
    line = out.lines.find { |l| l.start_with?("RESULT ") } or flunk("no result:\n#{out}\n#{err}")
    JSON.parse(line.delete_prefix("RESULT "))
  end

  def test_view_and_material_tools_from_the_toolbar_and_menu
    r = run_scenario
    assert_equal true, r["loader_result"]
    assert_equal "OrvelleFixedRatioTool", r["view_tool"]
    assert_equal "Drag to orbit. Shift=Pan; Alt=Look Around; Ctrl=Set Camera Focal Point; " \
                 "Alt+Ctrl=Set Focal Point and Center", r["view_status"]
    assert_operator r["eye_moved"], :>, 100, "a drag to the right orbits the eye"
    assert_in_delta 1000.0, r["eye_height"], 1e-3, "a level drag turns only about the vertical"
    assert_equal "Shift=Pan: Click and drag the mouse to move or dolly the scene", r["shift_status"]
    assert_equal "OrvelleMaterialSelectTool", r["material_tool"]
    assert_equal "Edit: Brick", r["tooltip"]
    assert_equal "Brick", r["painted"]
    assert_nil r["after_cancel"]
  end
end
