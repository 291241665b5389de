# The add-on started by the host stand-in's loader script, in a fresh host
# process per start (the GUI library starts its toolkit once per process), with
# the real GUI library and engine stand-in or with one of them broken.
require "minitest/autorun"
require "fileutils"
require "json"
require "open3"
require "tmpdir"

class StartupTest < Minitest::Test
  PLUGIN_DIR = ENV.fetch("ORVELLE_PLUGIN_DIR")
  SOURCE_DIR = ENV.fetch("ORVELLE_SOURCE_DIR")
  FAKES_DIR = ENV.fetch("STARTUP_FAKES_DIR")
  SCENARIO = File.join(__dir__, "scenario.rb")
  LOADER = File.join(SOURCE_DIR, "platform/host/plugins/orvelle_loader.rb")
  # One host's start, its scenario and its quit: a few seconds on an idle machine. The bound only names a host that
  # hangs; it lies far beyond what a loaded machine takes, and ORVELLE_TEST_WAIT_SECONDS sets it, as for every wait.
  SCENARIO_SECONDS = [Integer(ENV.fetch("ORVELLE_TEST_WAIT_SECONDS", ""), exception: false).to_i, 0].max.nonzero? || 300

  MENU = ["Render", "Point Light Tool", "Spot Light Tool", "Light Editor", "Material Editor", "View Tool",
          "Options"].freeze
  TOOLBAR = [["Render", "render_icon.png", "Open Orvelle Render"],
             ["Point Light Tool", "omni_icon.png", "Add new Orvelle Point Lights"],
             ["Spot Light Tool", "spot_icon.png", "Add new Orvelle Spot Lights"],
             ["Light Editor", "light_dialog.png", "Open Orvelle Light Editor"],
             ["Select Material", "select_mat.png", "Select a material in the model to edit in Orvelle Material Editor"],
             ["Options", "options.png", "Open Orvelle Options"],
             ["View Tool", "view_tool.png", "Position the scene's view"]].freeze
  FAILED = ["Orvelle Render System failed to initialize.", 0, "Orvelle Error..."].freeze
  FATAL = ["A fatal error occurred initializing Orvelle Render", 0, ""].freeze
  KT_SDK = ["Error loading KT SDK", 0, ""].freeze

  def setup
    @tmp = Dir.mktmpdir("startup-test")
  end

  def teardown
    FileUtils.rm_rf(@tmp)
  end

  # A support folder whose Plugins/Orvelle links to the built plug-in folder's
  # files, less `without`, with `replace` (name => file to copy or text to write).
  def support_folder(without: [], replace: {})
    support = File.join(@tmp, "support")
    plugins = File.join(support, "Plugins", "Orvelle")
    FileUtils.mkdir_p(plugins)
    FileUtils.cp(LOADER, File.join(support, "Plugins"))
    Dir.children(PLUGIN_DIR).each do |name|
      next if without.include?(name) || replace.key?(name)
      File.symlink(File.join(PLUGIN_DIR, name), File.join(plugins, name))
    end
    replace.each do |name, content|
      target = File.join(plugins, name)
      File.file?(content) ? FileUtils.cp(content, target) : File.write(target, content)
    end
    support
  end

  def host_command(name, support, env)
    home = File.join(@tmp, "home")
    env = { "HOME" => home, "XDG_DATA_HOME" => File.join(home, "data"), "XDG_CONFIG_HOME" => File.join(home, "config") }
          .merge(env)
    [env, RbConfig.ruby, "-I", File.join(SOURCE_DIR, "platform/host/lib"), SCENARIO, name, support]
  end

  def run_scenario(name, support, env = {})
    env, *command = host_command(name, support, env)
    # Each host gets a bound of its own, so a loaded machine slows the whole test down without failing it,
    # and a host that hangs is named.
    out, err, status = Open3.capture3(env, "timeout", "-k", "10", SCENARIO_SECONDS.to_s, *command)
    @stderr = err
    refute_equal 124, status.exitstatus, "the host of #{name} did not end within #{SCENARIO_SECONDS} s:\n#{out}\n#{err}"
    assert status.success?, "the host ended badly (#{status.inspect}):\n#{out}\n#{err}"
    line = out.lines.find { |l| l.start_with?("RESULT ") } or flunk("no result:\n#{out}\n#{err}")
    JSON.parse(line.delete_prefix("RESULT "))
  end

  def assert_started(result, gui_library)
    folder = File.join(@tmp, "support", "Plugins", "Orvelle")
    assert_equal true, result["loader_result"]
    assert_empty result["messageboxes"]
    assert_equal MENU, result["submenu"]
    assert_equal(TOOLBAR.map { |t, icon, tip| [t, "#{folder}/Images/#{icon}", "#{folder}/Images/#{icon}", tip, tip] },
                 result["toolbar"])
    assert_equal true, result["toolbar_visible"], "a toolbar never shown before is shown"
    assert_equal ["show"], result["toolbar_calls"]
    assert_equal 1, result["context_handlers"]
    assert_equal 0, result["context_id"]
    assert_includes result["app_observers"], "OrvelleAppObserver"
    assert_equal ["OrvelleAppObserver"], result["model_observers"], "the model's undo and redo are watched"
    assert_equal [gui_library], result["gui_libraries"]
  end

  def test_the_right_folder_and_handshake_start_everything
    assert_started(run_scenario("start", support_folder), "OrvelleWidgets2014.so")
  end

  def test_the_older_hosts_module_starts_with_its_own_gui_library
    result = run_scenario("start", support_folder, "STARTUP_MODULE" => "OrvelleLib.so")
    assert_started(result, "OrvelleWidgets.so")
  end

  def test_the_toolbar_is_shown_restored_or_left_by_its_last_state
    support = support_folder
    { 0 => [[], false], 1 => [["restore"], true], 5 => [[], false] }.each do |state, (calls, visible)|
      result = run_scenario("start", support, "STARTUP_TOOLBAR_STATE" => state.to_s)
      assert_equal true, result["loader_result"], state
      assert_equal calls, result["toolbar_calls"], state
      assert_equal visible, result["toolbar_visible"], state
    end
  end

  # Without the host's main window the GUI library's clean-up at unload is all
  # that closes it; saves that fail there are told on the error output.
  def test_failed_saves_at_quit_are_told_on_screen_and_the_host_ends_cleanly
    stores = File.join(@tmp, "home", "data", "Orvelle")
    %w[options.xml layouts.dat].each { |name| FileUtils.mkdir_p(File.join(stores, name)) }
    demo_user = File.join(ENV.fetch("ORVELLE_BUILD_DIR"), "Demo", "demo_user.so")
    result = run_scenario("quit", support_folder, "ORVELLE_BUILD_DIR" => nil, "ORVELLE_HOST_NATIVE_DIR" => nil,
                                                  "STARTUP_DEMO_USER" => demo_user)
    assert_equal true, result["loader_result"]
    told = ["The options could not be saved to #{File.join(stores, 'options.xml')} (Is a directory).",
            "The window layouts could not be saved to #{File.join(stores, 'layouts.dat')} (Is a directory)."]
    assert_equal 1, result["gui_boxes"].size, "one box on screen: #{result['gui_boxes'].inspect}"
    title, text = result["gui_boxes"].first
    assert_equal "Settings not saved...", title
    told.each { |line| assert_includes text, line }
  end

  # options.xml and layouts.dat each declaring a megabyte chain of entities, each
  # naming the one before: the add-on starts with the defaults, and the user's
  # files are kept beside them.
  def test_stores_declaring_entity_chains_are_set_aside_and_the_start_goes_on
    stores = File.join(@tmp, "home", "data", "Orvelle")
    FileUtils.mkdir_p(stores)
    chain = lambda do |root|
      links = (1..40_000).map { |i| "<!ENTITY e#{i} \"&e#{i - 1};\">\n" }.join
      "<?xml version=\"1.0\"?>\n<!DOCTYPE #{root} [\n<!ENTITY e0 \"x\">\n#{links}]>\n<#{root} a=\"&e40000;\">&e40000;</#{root}>"
    end
    files = { "options.xml" => chain.call("Options"), "layouts.dat" => chain.call("Layouts") }
    files.each_value { |text| assert_operator text.bytesize, :>=, 1 << 20 }
    files.each { |name, text| File.write(File.join(stores, name), text) }
    assert_started(run_scenario("start", support_folder), "OrvelleWidgets2014.so")
    files.each { |name, text| assert_equal text, File.read(File.join(stores, "#{name}.broken")), name }
    assert_includes File.read(File.join(stores, "layouts.dat")), "<Layouts", "the defaults are written"
  end

  # The user ends the modeller (a termination signal) while a render's scene is
  # being built: the host ends by that signal, as it would anywhere else, instead
  # of the build taking the signal for one of its errors.
  def test_a_termination_signal_during_a_scene_build_ends_the_host
    demo_user = File.join(ENV.fetch("ORVELLE_BUILD_DIR"), "Demo", "demo_user.so")
    env, *command = host_command("signal_during_build", support_folder, "STARTUP_DEMO_USER" => demo_user)
    out, err, status = Open3.capture3(env, "timeout", "-k", "10", SCENARIO_SECONDS.to_s, *command)
    assert_includes out, "SIGNALLED", "the build began:\n#{out}\n#{err}"
    refute_includes out, "SURVIVED"
    assert_equal Signal.list["TERM"], status.termsig, "the host ended by the signal:\n#{out}\n#{err}"
  end

  # A GUI library of before the windows followed the host's undo has only the required entry points: it starts.
  def test_a_gui_library_with_only_the_required_entry_points_starts_everything
    required = File.join(FAKES_DIR, "required", "OrvelleWidgets2014.so")
    assert_started(run_scenario("start", support_folder(replace: { "OrvelleWidgets2014.so" => required })),
                   "OrvelleWidgets2014.so")
  end

  def test_a_wrong_handshake_or_folder_starts_nothing_and_answers_true
    result = run_scenario("term", support_folder, "STARTUP_HANDSHAKE" => "20140518")
    assert_equal true, result["loader_result"]
    assert_equal [true, true, true, true], result["answers"]
    assert_empty result["messageboxes"]
    assert_nil result["submenu"]
    assert_nil result["toolbar"]
    assert_nil result["context_id"]
    assert_empty result["gui_libraries"], "the GUI library is not even loaded"
  end

  def test_each_failed_start_shows_its_message_boxes_and_adds_nothing
    broken_ini = "[Engine]\nVersion=1\nScene=Default\n"
    table = {
      "no GUI library" => [{ without: ["OrvelleWidgets2014.so"] },
                           [["Unable to load Orvelle Render UI", 0, ""], FATAL, FAILED]],
      "an export missing" => [{ replace: { "OrvelleWidgets2014.so" => File.join(FAKES_DIR, "lacking", "OrvelleWidgets2014.so") } },
                              [FATAL, FAILED]],
      "no helper object" => [{ replace: { "OrvelleWidgets2014.so" => File.join(FAKES_DIR, "nohelper", "OrvelleWidgets2014.so") } },
                             [FATAL, FAILED]],
      "no engine library" => [{ without: ["KerkytheaEcho.so"] }, [KT_SDK, FAILED]],
      "an engine that refuses its ini" => [{ replace: { "Kerkythea.ini" => broken_ini } }, [KT_SDK, FAILED]],
    }
    table.each do |what, (variant, boxes)|
      FileUtils.rm_rf(File.join(@tmp, "support"))
      result = run_scenario("start", support_folder(**variant))
      assert_equal false, result["loader_result"], what
      assert_equal boxes, result["messageboxes"], what
      assert_nil result["submenu"], what
      assert_nil result["toolbar"], what
      assert_equal 0, result["context_handlers"], what
      refute_includes result["app_observers"], "OrvelleAppObserver", what
      assert_empty result["model_observers"], what
    end
  end

  def test_menus_toolbar_and_context_menu_open_what_exists_and_models_get_contexts
    result = run_scenario("use", support_folder)
    assert_equal({ "Render" => true, "Options" => true, "Light Editor" => true }, result["menu_answers"])
    assert_equal({ "Point Light Tool" => "OrvellePointLightTool", "Spot Light Tool" => "OrvelleSpotLightTool",
                   "Material Editor" => "OrvelleMaterialSelectTool", "View Tool" => "OrvelleFixedRatioTool" },
                 result["menu_tools"])
    assert_equal({ "Select Material" => "OrvelleMaterialSelectTool", "View Tool" => "OrvelleFixedRatioTool" },
                 result["toolbar_tools"])
    assert_equal [], result["context_nothing"]
    assert_equal ["Render all Layers in Component", "Render all Layers in ALL Components"], result["context_component"]
    assert_equal ["Render only visible Layers in Component", "Render only visible Layers in ALL Components"],
                 result["context_component_after"]
    assert_equal [true, true], result["layer_keys"]
    assert_equal ["(ov) Component Layer Behavior"] * 2, result["undo_steps"]
    assert_nil result["layer_key_after_undo"]
    assert_equal [], result["context_two_selected"]
    assert_equal ["Edit Light", "Set Light Target"], result["context_light"], "a light component is a light first"
    assert_equal "OrvelleLightTargetTool", result["light_target"]
    assert_equal "OrvelleLightTargetTool", result["light_target_tool"]
    assert_equal [1, 2, 3, 4], result["context_ids"]
    assert_equal [["OrvelleAppObserver"]] * 4, result["model_observers_after_switch"],
                 "each new or opened model's undo and redo are watched"
    assert_equal true, result["render_after_switch"]
    assert_equal true, result["options_saved_on_quit"], "quitting closed the GUI, which saved its options"
  end
end
