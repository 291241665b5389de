module Sketchup
  # The model's undo history. Every change records how to reverse itself and
  # how to make itself again; an operation gathers the changes made while it is
  # open into one undo step. One operation is open at a time: a start while one
  # is open commits that one and opens the new one, so operations never nest.
  # Aborting takes back the open operation's changes. An undone step can be
  # redone until a new step is made.
  class UndoHistory
    Step = Struct.new(:name, :changes)
    Change = Struct.new(:undo, :again)

    def initialize
      @steps = []
      @undone = []
      @open = nil
      @paused = 0
    end

    def step_names = @steps.map(&:name)
    def undone_names = @undone.map(&:name)
    def open? = !@open.nil?

    def start(name)
      commit
      @open = Step.new(name.to_s, [])
      true
    end

    def commit
      return false unless open?
      step = @open
      @open = nil
      push(step) unless step.changes.empty?
      true
    end

    def abort
      return false unless open?
      step = @open
      @open = nil
      reverse(step)
      true
    end

    # A change outside any operation is a step of its own.
    def record(name, undo, again)
      return if @paused.positive?
      change = Change.new(undo, again)
      if open?
        @open.changes << change
      else
        push(Step.new(name, [change]))
      end
    end

    def undo
      return false if open? || @steps.empty?
      step = @steps.pop
      reverse(step)
      @undone << step
      true
    end

    def redo
      return false if open? || @undone.empty?
      step = @undone.pop
      paused { step.changes.each { |c| c.again.call } }
      @steps << step
      true
    end

    # Changes made while paused (loading a file, undoing) are not recorded.
    def paused
      @paused += 1
      yield
    ensure
      @paused -= 1
    end

    def clear
      @steps.clear
      @undone.clear
    end

    private

    def reverse(step)
      paused { step.changes.reverse_each { |c| c.undo.call } }
    end

    # A new step ends what could be redone.
    def push(step)
      @steps << step
      @undone.clear
    end
  end
end
