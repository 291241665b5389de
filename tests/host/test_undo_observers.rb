require_relative "helper"

class UndoObserversTest < HostTest
  class Recorder
    attr_reader :calls

    def initialize = @calls = []
    %i[onNewModel onOpenModel onQuit onMaterialAdd onMaterialChange].each do |m|
      define_method(m) { |*args| @calls << [m, *args] }
    end
  end

  def test_an_operation_is_one_step_and_a_second_start_commits_it_instead_of_nesting
    m = model
    assert m.start_operation("(ov) First", true)
    square(m.entities)
    m.set_attribute("KT_Render", "a", 1)
    assert_empty Host.undo_steps, "nothing until the operation ends"
    assert m.start_operation("(ov) Second", true)
    assert_equal ["(ov) First"], Host.undo_steps, "the second start committed the first"
    m.set_attribute("KT_Render", "a", 2)
    assert m.abort_operation
    assert_equal 1, m.get_attribute("KT_Render", "a"), "the abort takes back the second's changes only"
    refute m._operation_open?
    refute m.commit_operation, "a commit without an open operation does nothing"
    assert_equal ["(ov) First"], Host.undo_steps
    assert Host.undo
    assert_equal 0, m.entities.length
    assert_nil m.get_attribute("KT_Render", "a")
    assert_empty Host.undo_steps
  end

  def test_undo_puts_a_deleted_dictionary_or_key_back_where_it_was
    m = model
    %w[A B C].each { |d| m.set_attribute(d, "x", 1) }
    %w[x y z].each { |k| m.set_attribute("B", k, 2) }
    file = -> { Sketchup::ModelFile::Writer.new(m).document.to_s }
    before = file.call
    m.attribute_dictionaries.delete("B")
    Host.undo
    assert_equal %w[A B C], m.attribute_dictionaries.map(&:name)
    m.attribute_dictionary("B").delete_key("y")
    Host.undo
    assert_equal %w[x y z], m.attribute_dictionary("B").keys
    assert_equal before, file.call, "the model as it was, its file byte for byte"
  end

  def test_undo_restores_previous_values_and_abort_discards
    m = model
    m.set_attribute("Orvelle", "IgnoreAllDefinitionVisibility", false)
    face = square(m.entities)
    m.start_operation("(ov) Component Layer Behavior")
    m.set_attribute("Orvelle", "IgnoreAllDefinitionVisibility", true)
    face.erase!
    m.commit_operation
    Host.undo
    assert_equal false, m.get_attribute("Orvelle", "IgnoreAllDefinitionVisibility")
    assert face.valid?
    assert_same face, m.entities[0]
    m.start_operation("(ov) Edit")
    m.materials.add("Gone")
    m.delete_attribute("Orvelle")
    assert m.abort_operation
    assert_nil m.materials["Gone"]
    assert_equal false, m.get_attribute("Orvelle", "IgnoreAllDefinitionVisibility")
    refute_includes Host.undo_steps, "(ov) Edit"
  end

  def test_hiding_is_undone_and_an_element_without_a_layer_answers_layer0
    m = model
    face = square(m.entities)
    m.start_operation("(ov) Hide")
    face.hidden = true
    m.commit_operation
    assert_equal [true, false], [face.hidden?, face.visible?]
    Host.undo
    assert_equal [false, true], [face.hidden?, face.visible?]
    refute face.respond_to?(:visible), "the host has no such reader"
    assert_same m.layers[0], face.layer
    face.layer = m.layers.add("Other")
    face.layer = m.layers[0]
    assert_same m.layers[0], face.layer
  end

  # A group of a moment inside an aborted operation: it goes with its definition.
  def test_an_aborted_operation_takes_a_group_back_with_its_definition
    m = model
    definitions = m.definitions.count
    m.start_operation("(ov) Write Texture", true)
    group = m.entities.add_group
    group.material = m.materials.add("Tint")
    m.entities.erase_entities(group)
    assert m.abort_operation
    assert_equal 0, m.entities.length
    assert_equal definitions, m.definitions.count, "the group's definition goes with it"
    assert_nil m.materials["Tint"]
    assert_empty Host.undo_steps
  end

  def test_app_observers_see_new_opened_models_and_quit
    rec = Recorder.new
    Sketchup.add_observer(rec)
    first = model
    second = Host.new_model
    path = File.join(@tmp, "m.json")
    Host.save_model(path)
    third = Host.open_model(path)
    Sketchup.quit
    assert_equal [[:onNewModel, second], [:onOpenModel, third], [:onQuit, Sketchup]], rec.calls
    refute first.valid?, "the replaced model is closed"
    refute second.valid?
    assert third.valid?
  end

  class Keeper
    attr_reader :asked

    def initialize = @asked = []

    def onQueryCloseModel(model)
      @asked << model
      false
    end
  end

  # The modeller asks no observer before New, Open and Quit: a method by the name an
  # add-on might hope for is never called, and the commands are carried out.
  def test_new_open_and_quit_ask_no_observer_first
    path = File.join(@tmp, "m.json")
    Host.save_model(path)
    keeper = Keeper.new
    rec = Recorder.new
    [keeper, rec].each { |o| Sketchup.add_observer(o) }
    first = model
    second = Host.new_model
    refute_same first, second
    refute first.valid?
    third = Host.open_model(path)
    assert Host.quit
    assert_empty keeper.asked
    assert_equal [[:onNewModel, second], [:onOpenModel, third], [:onQuit, Sketchup]], rec.calls
  end

  # Each kind of change, made in one operation, then undone and made again: what the
  # model shows after each, as [before, after].
  def test_redo_makes_an_undone_step_again
    m = model
    face = square(m.entities)
    glass = m.materials.add("Glass")
    layer = m.layers.add("Walls")
    cases = {
      "attribute" => [-> { m.set_attribute("KT_Render", "a", 2) }, -> { m.get_attribute("KT_Render", "a") }],
      "new dictionary" => [-> { glass.set_attribute("KT_mat", "type", 3) },
                           -> { glass.get_attribute("KT_mat", "type") }],
      "deleted key" => [-> { m.delete_attribute("KT_Render", "a") }, -> { m.get_attribute("KT_Render", "a") }],
      "material colour" => [-> { glass.color = [10, 20, 30] }, -> { glass.color.to_a }],
      "layer name" => [-> { layer.name = "Floors" }, -> { layer.name }],
      "reversed face" => [-> { face.reverse! }, -> { face.normal.to_a }],
      "erased face" => [-> { face.erase! }, -> { [face.valid?, m.entities.length] }],
      "new group" => [-> { m.entities.add_group }, -> { [m.entities.length, m.definitions.count] }],
      "shadows" => [-> { m.shadow_info["Light"] = 20 }, -> { m.shadow_info["Light"] }],
      "new scene" => [-> { m.pages.add("Front") }, -> { m.pages.map(&:name) }]
    }
    m.set_attribute("KT_Render", "a", 1)
    cases.each do |what, (change, shown)|
      before = shown.call
      m.start_operation("(ov) #{what}")
      change.call
      m.commit_operation
      after = shown.call
      refute_equal before, after, what
      assert Host.undo, what
      assert_equal before, shown.call, "#{what} undone"
      assert_equal ["(ov) #{what}"], Host.redo_steps, what
      assert Host.redo, what
      assert_equal after, shown.call, "#{what} made again"
      assert_empty Host.redo_steps, what
      assert_equal "(ov) #{what}", Host.undo_steps.last, what
    end
  end

  def test_a_new_step_ends_what_could_be_redone
    m = model
    m.set_attribute("KT_Render", "a", 1)
    m.set_attribute("KT_Render", "a", 2)
    assert Host.undo
    m.start_operation("(ov) Nothing")
    m.commit_operation
    assert Host.redo, "an operation that changed nothing is no step"
    assert Host.undo
    m.set_attribute("KT_Render", "b", 1)
    refute Host.redo
    assert_equal 1, m.get_attribute("KT_Render", "a")
    m.start_operation("(ov) Open")
    refute Host.undo, "nothing is undone while an operation is open"
    refute Host.redo
  end

  class ModelRecorder
    attr_reader :calls

    def initialize = @calls = []

    def onTransactionUndo(model) = @calls << [:onTransactionUndo, model, model.get_attribute("KT_Render", "a")]
    def onTransactionRedo(model) = @calls << [:onTransactionRedo, model, model.get_attribute("KT_Render", "a")]
  end

  # The model's observers hear of an undo or a redo once it is done, and only of one that was done.
  def test_model_observers_hear_of_undo_and_redo_after_the_change
    m = model
    rec = ModelRecorder.new
    assert m.add_observer(rec)
    refute m.add_observer(rec), "once"
    [1, 2].each do |value|
      m.start_operation("(ov) Set #{value}")
      m.set_attribute("KT_Render", "a", value)
      m.commit_operation
    end
    Host.undo
    Host.redo
    refute Host.redo
    Host.undo
    Host.undo
    refute Host.undo
    assert_equal [[:onTransactionUndo, m, 1], [:onTransactionRedo, m, 2], [:onTransactionUndo, m, 1],
                  [:onTransactionUndo, m, nil]], rec.calls
    assert m.remove_observer(rec)
    Host.redo
    assert_equal 4, rec.calls.size
  end

  def test_material_observers_fire_on_changes_but_not_on_attributes
    rec = Recorder.new
    mats = model.materials
    mats.add_observer(rec)
    mat = mats.add("Glass")
    mat.color = [10, 20, 30]
    mat.alpha = 0.3
    mat.texture = png_file
    mat.set_attribute("Orvelle", "mat_changed", true)
    assert_equal [:onMaterialAdd, :onMaterialChange, :onMaterialChange, :onMaterialChange], rec.calls.map(&:first)
    assert(rec.calls.all? { |c| c[1].equal?(mats) && c[2].equal?(mat) })
    mats.remove_observer(rec)
    mat.name = "Other"
    assert_equal 4, rec.calls.size
  end
end
