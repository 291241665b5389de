require "sketchup"
require "stringio"
require "host/console"
require "host/native_window"

# What a user does to the modeller, for scripts and tests: open or create a
# model, choose menu items, toolbar buttons and context-menu entries by their
# text, drive the active tool with the mouse and keys, answer message boxes,
# and read the status bar, the undo steps and the Ruby console.
module Host
  class NotFound < StandardError; end

  BUTTONS = { left: [MK_LBUTTON, :onLButtonDown, :onLButtonUp, :onLButtonDoubleClick],
              right: [MK_RBUTTON, :onRButtonDown, :onRButtonUp, :onRButtonDoubleClick] }.freeze

  class << self
    # A fresh modeller: new application state, interface and model.
    def reset!(support_folder: nil)
      Sketchup._reset!(support_folder)
      UI._reset!
      Console.install.clear
      model
    end

    def model = Sketchup.active_model
    def view = model.active_view
    def tool = model.tools.active_tool
    def new_model = Sketchup.file_new
    def open_model(path) = Sketchup.open_file(path) && model
    # The user's File > Save: a save that fails is told in a box and on the
    # status bar, naming the file and the reason, and answers false.
    def save_model(path)
      model.save(path)
    rescue Sketchup::ModelFile::Error => e
      Sketchup.set_status_text(e.message)
      UI.messagebox(e.message)
      false
    end

    def choose_menu(*texts)
      item = UI.menu(texts.first).find(*texts.drop(1)) or raise NotFound, "no menu entry #{texts.join(' > ')}"
      raise NotFound, "#{texts.join(' > ')} is a submenu" unless item.action
      item.action.call
    end

    def choose_toolbar(toolbar, text)
      bar = UI._state.toolbars[toolbar] or raise NotFound, "no toolbar #{toolbar}"
      cmd = bar.each.find { |c| c.menu_text == text } or raise NotFound, "no button #{text} on #{toolbar}"
      cmd.call
    end

    # The context menu as it opens now, filled by every registered handler.
    def context_menu
      menu = UI::Menu.new("Context")
      UI._state.context_handlers.each { |h| h.call(menu) }
      menu
    end

    def choose_context_menu(*texts)
      item = context_menu.find(*texts) or raise NotFound, "no context menu entry #{texts.join(' > ')}"
      raise NotFound, "#{texts.join(' > ')} is a submenu" unless item.action
      item.action.call
    end

    # Mouse and keys go to the active tool through its protocol methods; the
    # answers are returned. A tool that redraws is asked to draw afterwards.
    def mouse_move(x, y, flags = 0) = send_tool(:onMouseMove, flags, x, y, view)
    def mouse_down(x, y, button: :left, flags: 0) = send_tool(BUTTONS.fetch(button)[1], flags | BUTTONS[button][0], x, y, view)
    def mouse_up(x, y, button: :left, flags: 0) = send_tool(BUTTONS.fetch(button)[2], flags, x, y, view)
    def double_click(x, y, button: :left, flags: 0) = send_tool(BUTTONS.fetch(button)[3], flags, x, y, view)

    def click(x, y, button: :left, flags: 0)
      mouse_down(x, y, button: button, flags: flags)
      mouse_up(x, y, button: button, flags: flags)
    end

    # Hover at the start, press, move in steps with the button held, release.
    def drag(from, to, steps: 4, button: :left, flags: 0)
      held = flags | BUTTONS.fetch(button)[0]
      mouse_move(*from, flags)
      mouse_down(*from, button: button, flags: flags)
      (1..steps).each do |i|
        mouse_move(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps, held)
      end
      mouse_up(*to, button: button, flags: flags)
    end

    def key_down(key, flags: 0, repeat: 1) = send_tool(:onKeyDown, key, repeat, flags, view)
    def key_up(key, flags: 0, repeat: 1) = send_tool(:onKeyUp, key, repeat, flags, view)

    def press_key(key, flags: 0)
      key_down(key, flags: flags)
      key_up(key, flags: flags)
    end

    # Esc in the modeller: the tool's onCancel with reason 0.
    def cancel = send_tool(:onCancel, 0, view)

    # Typing into the value box reaches the tool only while it enables it.
    def type_text(text)
      t = tool
      return false unless t.respond_to?(:enableVCB?) && t.enableVCB? == true
      send_tool(:onUserText, text.to_s, view)
    end

    def answer_messageboxes(*answers) = UI._state.answers.concat(answers)
    def messageboxes = UI._state.messageboxes
    def beeps = UI._state.beeps
    def status_text(position = SB_PROMPT) = Sketchup._app.status_texts.fetch(position, "")
    def undo_steps = model._undo_steps
    def redo_steps = model._redo_steps
    # Edit > Undo and Edit > Redo.
    def undo = model._undo
    def redo = model._redo
    def console = Console.install.lines

    def quit = Sketchup.quit

    private

    def send_tool(method, *args)
      t = tool
      return nil unless t.respond_to?(method)
      before = view.invalidations
      answer = t.public_send(method, *args)
      t = tool
      t.onSetCursor if t.respond_to?(:onSetCursor) && method == :onMouseMove
      t.draw(view) if t.respond_to?(:draw) && view.invalidations != before
      answer
    end
  end
end

module Host
  # Runs every script of the support folder's Plugins folder, as the modeller
  # does at start-up; answers the scripts run.
  def self.load_plugins
    folder = File.join(Sketchup._app.support_folder, "Plugins")
    Dir.glob(File.join(folder, "*.rb")).sort.each { |script| load script }
  end
end
