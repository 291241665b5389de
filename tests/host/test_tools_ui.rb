require_relative "helper"

class ToolsUiTest < HostTest
  # Records every protocol call with its arguments.
  class ProbeTool
    attr_reader :calls

    def initialize = @calls = []
    PROTOCOL = %i[activate deactivate onMouseMove onLButtonDown onLButtonUp onRButtonDown onRButtonUp onKeyDown
                  onKeyUp onCancel onUserText draw onSetCursor].freeze
    PROTOCOL.each do |m|
      define_method(m) do |*args|
        @calls << [m, *args]
        args.last.invalidate if m == :onMouseMove
        true
      end
    end
    def enableVCB? = true
  end

  def test_scripted_drag_reaches_the_tool_in_protocol_order
    tool = ProbeTool.new
    model.select_tool(tool)
    Host.drag([10, 20], [50, 60], steps: 2, flags: CONSTRAIN_MODIFIER_MASK)
    names = tool.calls.map(&:first)
    assert_equal %i[activate onMouseMove onSetCursor draw onLButtonDown onMouseMove onSetCursor draw
                    onMouseMove onSetCursor draw onLButtonUp], names
    moves = tool.calls.select { |c| c[0] == :onMouseMove }.map { |c| c[1, 3] }
    assert_equal [[4, 10, 20], [5, 30, 40], [5, 50, 60]], moves, "flags carry the held button and shift"
    down = tool.calls.find { |c| c[0] == :onLButtonDown }
    assert_same model.active_view, down.last
    tool.calls.clear
    Host.press_key(VK_ESCAPE)
    Host.type_text("2m")
    Host.cancel
    Host.click(1, 2, button: :right)
    assert_equal [[:onKeyDown, 27, 1, 0], [:onKeyUp, 27, 1, 0], [:onUserText, "2m"], [:onCancel, 0],
                  [:onRButtonDown, MK_RBUTTON, 1, 2], [:onRButtonUp, 0, 1, 2]], tool.calls.map { |c| c[0..-2] }
    model.select_tool(nil)
    assert_equal :deactivate, tool.calls.last.first
    assert_nil Host.tool
  end

  def test_input_point_picks_faces_through_groups
    group = model.entities.add_group
    group.entities.add_face([-50, -50, 0], [50, -50, 0], [50, 50, 0], [-50, 50, 0])
    group.transformation = Geom::Transformation.new([0, 0, 20])
    view = model.active_view
    view.camera = Sketchup::Camera.new([0, 0, 500], [0, 0, 0], [0, 1, 0])
    ip = Sketchup::InputPoint.new
    assert ip.pick(view, view.vpwidth / 2, view.vpheight / 2)
    assert_in_delta 20.0, ip.position.z, 1e-9
    refute_nil ip.face
    assert_equal [0.0, 0.0, 20.0], ip.transformation.origin.to_a
    screen = view.screen_coords(Geom::Point3d.new(0, 0, 20))
    assert_in_delta view.vpwidth / 2.0, screen.x, 1e-6
    copy = Sketchup::InputPoint.new
    copy.copy!(ip)
    assert_equal ip.position, copy.position
    assert ip.pick(view, 0, 0), "outside the face the ground plane is picked"
    assert_nil ip.face
    assert_in_delta 0.0, ip.position.z, 1e-9
  end

  def test_menus_toolbar_and_context_menu_by_text
    chosen = []
    sub = UI.menu("Plugins").add_submenu("Orvelle")
    sub.add_item("Render") { chosen << :render }
    bar = UI::Toolbar.new("Orvelle")
    bar.add_item(UI::Command.new("Options") { chosen << :options })
    UI.add_context_menu_handler do |menu|
      menu.add_separator
      menu.add_submenu("Orvelle").add_item(model.selection.empty? ? "Nothing" : "Edit Light") { chosen << :edit }
    end
    Host.choose_menu("Plugins", "Orvelle", "Render")
    Host.choose_toolbar("Orvelle", "Options")
    assert_raises(Host::NotFound) { Host.choose_context_menu("Orvelle", "Edit Light") }
    model.selection.add(square(model.entities))
    Host.choose_context_menu("Orvelle", "Edit Light")
    assert_equal %i[render options edit], chosen
    assert_raises(Host::NotFound) { Host.choose_menu("Plugins", "Orvelle", "Missing") }
    assert_equal TB_NEVER_SHOWN, bar.get_last_state
  end

  def test_message_boxes_status_beeps_and_console
    Host.answer_messageboxes(IDNO)
    assert_equal IDNO, UI.messagebox("Render Timeout. Continue to wait?", MB_YESNO, "Orvelle")
    assert_equal IDOK, UI.messagebox("Orvelle Render System failed to initialize.", MB_OK, "Orvelle Error...")
    assert_equal ["Orvelle", "Orvelle Error..."], Host.messageboxes.map { |b| b[:title] }
    Sketchup.set_status_text("Pick a point")
    Sketchup.set_status_text("12.0", SB_VCB_VALUE)
    assert_equal ["Pick a point", "12.0"], [Host.status_text, Host.status_text(SB_VCB_VALUE)]
    UI.beep
    assert_equal 1, Host.beeps
    puts "Render Start"
    assert_equal "Render Start", Host.console.last
  end
end
