module Sketchup
  class Layer < Entity
    attr_reader :name

    def initialize(model, name)
      super(model)
      @name = name
      @visible = true
      @color = Color.new(255, 255, 255)
    end

    def visible? = @visible
    def color = @color
    def color=(c)
      @color = Color.new(c)
    end

    def visible=(v)
      old = @visible
      @visible = now = v ? true : false
      journal("Layer Visibility", -> { @visible = now }) { @visible = old }
    end

    def name=(n)
      old = @name
      @name = now = n.to_s
      journal("Rename Layer", -> { @name = now }) { @name = old }
    end
  end

  class Layers < Entity
    include NamedCollection

    def initialize(model)
      super(model)
      @items = [Layer.new(model, "Layer0")]
    end

    # Layer0, which cannot be deleted: the layer of every element put on no other.
    def _default = @items[0]

    # An existing layer of that name is answered instead of a new one.
    def add(name)
      self[name.to_s] || begin
        l = Layer.new(@model, name.to_s)
        @items << l
        journal("Add Layer", -> { l._mark_deleted(false) }) { l._mark_deleted }
        l
      end
    end
  end
end
