# The modeller's user interface as scripts reach it: menus, commands,
# toolbars, the context menu, message boxes, cursors and the beep. Nothing is
# shown on screen; what would be shown is recorded, and the script interface
# (Host) chooses entries and answers message boxes.
module UI
  class Command
    # The modeller draws toolbar icons at these sizes (pixels square); a file
    # given for both is scaled down for the small one.
    LARGE_ICON_SIZE = 24
    SMALL_ICON_SIZE = 16

    attr_reader :menu_text, :proc
    attr_accessor :large_icon, :small_icon, :tooltip, :status_bar_text

    def initialize(menu_text, &block)
      raise ArgumentError, "a command needs a block" unless block
      @menu_text = menu_text.to_s
      @proc = block
      @validation = nil
    end

    def set_validation_proc(&block) = @validation = block
    def menu_text=(t)
      @menu_text = t.to_s
    end
    def call = @proc.call
  end

  class Menu
    Item = Struct.new(:text, :action, :submenu)

    attr_reader :name, :items

    def initialize(name)
      @name = name
      @items = []
    end

    # (text) { block } or (command); answers the item's id.
    def add_item(text_or_command, &block)
      cmd = text_or_command
      text = cmd.is_a?(Command) ? cmd.menu_text : cmd.to_s
      action = cmd.is_a?(Command) ? cmd.proc : block
      raise ArgumentError, "a menu item needs a block or a command" unless action
      @items << Item.new(text, action, nil)
      @items.size
    end

    def add_submenu(text)
      existing = @items.find { |i| i.submenu && i.text == text.to_s }
      return existing.submenu if existing
      sub = Menu.new(text.to_s)
      @items << Item.new(text.to_s, nil, sub)
      sub
    end

    def add_separator
      @items << Item.new("", nil, nil)
      @items.size
    end

    def set_validation_proc(_id, &_block) = true

    # The entry found by its texts, following submenus.
    def find(*texts)
      item = @items.find { |i| i.text == texts.first } or return nil
      texts.size == 1 ? item : item.submenu&.find(*texts.drop(1))
    end

    def texts = @items.map(&:text)
  end

  class Toolbar
    attr_reader :name, :items

    # calls: the showing calls made on the toolbar, in order (show, hide, restore).
    attr_reader :calls

    def initialize(name)
      @name = name.to_s
      @items = []
      @visible = false
      @calls = []
      UI._state.toolbars[@name] = self
    end

    def add_item(command) = @items << command
    def add_separator = @items << nil
    def show = shown(:show, true)
    def hide = shown(:hide, false)
    def restore = shown(:restore, true)
    def visible? = @visible
    def get_last_state = UI._state.toolbar_last_states.fetch(@name, TB_NEVER_SHOWN)
    def count = @items.compact.size
    def each(&) = @items.compact.each(&)

    private

    def shown(call, visible)
      @calls << call
      @visible = visible
    end
  end

  # Everything the interface records and the answers given to it.
  class State
    attr_reader :menus, :toolbars, :context_handlers, :messageboxes, :answers, :toolbar_last_states, :cursors
    attr_accessor :beeps, :cursor

    def initialize
      @menus = {}
      @toolbars = {}
      @context_handlers = []
      @messageboxes = []
      @answers = []
      @toolbar_last_states = {}
      @cursors = []
      @beeps = 0
      @cursor = 0
    end
  end

  MENUS = %w[File Edit View Camera Draw Tools Window Plugins Extensions Help].freeze
  @state = State.new

  class << self
    def _state = @state
    def _reset! = @state = State.new

    def menu(name = "Plugins")
      raise ArgumentError, "no menu named #{name}" unless MENUS.include?(name.to_s)
      @state.menus[name.to_s] ||= Menu.new(name.to_s)
    end

    def add_context_menu_handler(&block)
      raise ArgumentError, "a context menu handler needs a block" unless block
      @state.context_handlers << block
      @state.context_handlers.size
    end

    # Answers the first queued answer (Host.answer_messageboxes), else the
    # first button: OK or Yes. Every box is recorded.
    def messagebox(text, type = MB_OK, title = "")
      answer = @state.answers.shift || (type.to_i == MB_YESNO || type.to_i == MB_YESNOCANCEL ? IDYES : IDOK)
      @state.messageboxes << { text: text.to_s, type: type.to_i, title: title.to_s, answer: answer }
      answer
    end

    def beep
      @state.beeps += 1
      nil
    end

    def create_cursor(path, x, y)
      @state.cursors << [path.to_s, Integer(x), Integer(y)]
      @state.cursors.size + 632
    end

    def set_cursor(id)
      @state.cursor = id
      true
    end

    def toolbar(name) = @state.toolbars[name.to_s] || Toolbar.new(name)
    def toolbar_names = @state.toolbars.keys
  end
end
