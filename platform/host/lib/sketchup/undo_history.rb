module Sketchup
  # The model's undo history. Every change records how to reverse itself; an
  # operation gathers the changes made while it is open, and nested operations
  # fold into the outermost one, so each outermost operation is one undo step.
  # Aborting a nested operation takes back its own changes only; the outer one
  # stays open with what it held before.
  class UndoHistory
    Step = Struct.new(:name, :changes)

    def initialize
      @steps = []
      @open = nil
      @marks = []
      @paused = 0
    end

    def step_names = @steps.map(&:name)
    def open? = !@marks.empty?

    def start(name)
      @open = Step.new(name.to_s, []) unless open?
      @marks << @open.changes.size
      true
    end

    def commit
      return false unless open?
      @marks.pop
      return true if open?
      step = @open
      @open = nil
      @steps << step unless step.changes.empty?
      true
    end

    def abort
      return false unless open?
      mark = @marks.pop
      paused { @open.changes.pop(@open.changes.size - mark).reverse_each(&:call) }
      @open = nil unless open?
      true
    end

    # A change outside any operation is a step of its own.
    def record(name, undo)
      return if @paused.positive?
      if open?
        @open.changes << undo
      else
        @steps << Step.new(name, [undo])
      end
    end

    def undo
      return false if open? || @steps.empty?
      reverse(@steps.pop)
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
    end

    private

    def reverse(step)
      paused { step.changes.reverse_each(&:call) }
    end
  end
end
