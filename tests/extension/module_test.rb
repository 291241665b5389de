# The extension module as the host loads it: by full path, into the real interpreter,
# with the host stand-in.
require "minitest/autorun"
require "sketchup"
require "fileutils"
require "tmpdir"

PLUGIN_DIR = ENV.fetch("ORVELLE_PLUGIN_DIR")
# The Ruby 1.8 build is the same module with its own entry; both run these tests.
require File.join(PLUGIN_DIR, ENV.fetch("ORVELLE_MODULE", "OrvelleLib2014.so"))

class ExtensionModuleTest < Minitest::Test
  TOOL_CLASSES = %w[OrvellePointLightTool OrvelleSpotLightTool OrvelleLightTargetTool
                    OrvelleLightSelectTool OrvelleMaterialSelectTool OrvelleFixedRatioTool].freeze
  TOOL_PROTOCOL = { activate: 0, deactivate: 1, suspend: 1, resume: 1, onMouseMove: 4,
                    onLButtonDown: 4, onRButtonDown: 4, onLButtonUp: 4, onRButtonUp: 4,
                    onLButtonDoubleClick: 4, onRButtonDoubleClick: 4, onKeyUp: 4, onKeyDown: 4,
                    onCancel: 2, draw: 1, onSetCursor: 0, "enableVCB?": 0, onUserText: 2,
                    getExtents: 0 }.freeze
  HANDSHAKE = 20_140_517

  def setup
    Sketchup._reset!
    UI._reset!
    $orvelle_render = nil
  end

  def test_classes_and_methods_have_their_arities
    expected = { "OrvelleLib" => { initialize: 0, term: 2, init: 0 },
                 "OrvelleMatObserver" => { initialize: 0, onMaterialAdd: 2, onMaterialChange: 2 },
                 "OrvelleAppObserver" => { initialize: 0, onQuit: 1, onNewModel: 1, onOpenModel: 1,
                                           onTransactionUndo: 1, onTransactionRedo: 1 } }
    TOOL_CLASSES.each { |name| expected[name] = { initialize: 0 }.merge(TOOL_PROTOCOL) }
    expected.each do |name, methods|
      klass = Object.const_get(name)
      assert_equal Object, klass.superclass, name
      methods.each do |method, arity|
        assert_equal arity, klass.instance_method(method).arity, "#{name}##{method}"
      end
    end
  end

  # Tools built so far answer for themselves; their own tests cover them.
  TOOLS_WITH_OWN_ANSWERS = %w[OrvelleFixedRatioTool OrvelleMaterialSelectTool OrvellePointLightTool
                              OrvelleSpotLightTool OrvelleLightTargetTool OrvelleLightSelectTool].freeze

  def test_tools_give_the_base_answers
    view = Sketchup.active_model.active_view
    base_tools = TOOL_CLASSES - TOOLS_WITH_OWN_ANSWERS
    skip "every tool class answers for itself; each has its own tests" if base_tools.empty?
    base_tools.each do |name|
      tool = Object.const_get(name).new
      assert_equal false, tool.activate, name
      assert_equal false, tool.onMouseMove(3, 10, 20, view), name
      assert_equal false, tool.onLButtonDown(0, 1, 2, view), name
      assert_equal false, tool.public_send(:"enableVCB?"), name
      2.times do
        extents = tool.getExtents
        assert_kind_of Geom::BoundingBox, extents
        assert extents.empty?, name
      end
    end
  end

  def test_on_cancel_redraws_the_view
    view = Sketchup.active_model.active_view
    before = view.instance_variable_get(:@invalidations)
    assert_equal true, OrvelleFixedRatioTool.new.onCancel(0, view)
    assert_equal before + 1, view.instance_variable_get(:@invalidations)
  end

  def test_a_host_error_inside_a_tool_reaches_the_caller_unchanged
    boom = ArgumentError.new("no such view")
    view = Object.new
    view.define_singleton_method(:invalidate) { raise boom }
    raised = assert_raises(ArgumentError) { OrvelleLightSelectTool.new.onCancel(0, view) }
    assert_same boom, raised
  end

  def test_init_answers_true_and_changes_nothing
    lib = OrvelleLib.new
    assert_equal true, lib.init
    lib.term("/nowhere", 0)
    assert_equal true, lib.init
  end

  def test_term_starts_only_for_the_plugin_folder_and_the_handshake
    # A plug-in folder without the GUI library: the start-up fails, which term reports.
    support = Dir.mktmpdir("module-test")
    FileUtils.mkdir_p(File.join(support, "Plugins", "Orvelle"))
    Sketchup._app.support_folder = support
    folder = Sketchup.find_support_file("Plugins/Orvelle")
    refute_nil folder
    lib = OrvelleLib.new
    [[folder[0..-3], HANDSHAKE], [folder, HANDSHAKE + 1], [folder, "not a number"], [nil, HANDSHAKE]].each do |path, number|
      assert_equal true, lib.term(path, number), [path, number].inspect
    end
    assert_empty UI._state.messageboxes
    # The folder or a path inside it with the right number starts.
    assert_equal false, lib.term(File.join(folder, "loader.rb"), HANDSHAKE)
    box = UI._state.messageboxes.last
    assert_equal ["Orvelle Render System failed to initialize.", MB_OK, "Orvelle Error..."],
                 [box[:text], box[:type], box[:title]]
    assert_empty UI._state.toolbars
  ensure
    FileUtils.rm_rf(support) if support
  end

  # A material marked unchanged is marked changed; one with no mark reads as changed already and gets none, so the
  # modeller's own edit is followed by no write of the add-on's.
  def test_material_observer_flags_the_material_as_changed
    $orvelle_render = OrvelleLib.new
    material = Sketchup.active_model.materials.add("Brick")
    observer = OrvelleMatObserver.new
    assert_equal true, observer.onMaterialChange(Sketchup.active_model.materials, material)
    assert_nil material.attribute_dictionary("Orvelle")
    material.set_attribute("Orvelle", "mat_changed", false)
    assert_equal true, observer.onMaterialChange(Sketchup.active_model.materials, material)
    assert_equal true, material.get_attribute("Orvelle", "mat_changed")
  end

  def test_observers_do_nothing_without_an_application
    material = Sketchup.active_model.materials.add("Brick")
    [nil, Object.new, OrvelleLib.allocate].each do |render|
      $orvelle_render = render
      assert_equal true, OrvelleMatObserver.new.onMaterialAdd(nil, material)
      assert_equal true, OrvelleAppObserver.new.onNewModel(Sketchup.active_model)
      assert_equal true, OrvelleAppObserver.new.onQuit(nil)
    end
    assert_nil material.get_attribute("Orvelle", "mat_changed")
  end

  def test_a_new_model_gets_a_material_observer_and_flags_its_materials
    $orvelle_render = OrvelleLib.new
    Sketchup.file_new
    model = Sketchup.active_model
    old = model.materials.add("Old")
    old.set_attribute("Orvelle", "mat_changed", false)
    assert_equal true, OrvelleAppObserver.new.onNewModel(model)
    assert_equal true, old.get_attribute("Orvelle", "mat_changed")
    old.set_attribute("Orvelle", "mat_changed", false)
    observers = model.materials.instance_variable_get(:@observers)
    assert_equal 1, observers.count { |o| o.is_a?(OrvelleMatObserver) }
  end

  def test_a_host_error_inside_an_observer_reaches_the_caller_unchanged
    $orvelle_render = OrvelleLib.new
    boom = RuntimeError.new("refused")
    material = Object.new
    material.define_singleton_method(:get_attribute) { |*| false }
    material.define_singleton_method(:set_attribute) { |*| raise boom }
    raised = assert_raises(RuntimeError) { OrvelleMatObserver.new.onMaterialChange(nil, material) }
    assert_same boom, raised
    # The interpreter is left clean: the next call works.
    real = Sketchup.active_model.materials.add("After")
    assert_equal true, OrvelleMatObserver.new.onMaterialAdd(nil, real)
  end

  def test_a_long_mixed_workload_under_stress_and_compaction
    $orvelle_render = OrvelleLib.new
    view = Sketchup.active_model.active_view
    materials = Array.new(5) do |i|
      Sketchup.active_model.materials.add("M#{i}").tap { |m| m.set_attribute("Orvelle", "mat_changed", false) }
    end
    GC.stress = true
    begin
      40.times do |i|
        tool = Object.const_get(TOOL_CLASSES[i % TOOL_CLASSES.size]).new
        tool.onMouseMove(i % 4, i, i, view)
        tool.getExtents
        OrvelleMatObserver.new.onMaterialChange(nil, materials[i % 5])
        OrvelleLib.new.init
      end
    ensure
      GC.stress = false
    end
    GC.compact
    GC.start
    assert(materials.all? { |m| m.get_attribute("Orvelle", "mat_changed") == true })
  end
end
