module Sketchup
  # The model's undo history. Every change records how to reverse itself; an
  # operation gathers the changes made while it is open into one undo step. One
  # operation is open at a time: a start while one is open commits that one and
  # opens the new one, so operations never nest. Aborting takes back the open
  # operation's changes.
  class UndoHistory
    Step = Struct.new(:name, :changes)

    def initialize
      @steps = []
      @open = nil
      @paused = 0
    end

    def step_names = @steps.map(&:name)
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
      @steps << step unless step.changes.empty?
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
