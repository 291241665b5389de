module Sketchup
  # An entity that sits in an Entities collection: layer, material, visibility.
  class Drawingelement < Entity
    def initialize(model, entities)
      super(model)
      @entities = entities
      @layer = nil
      @material = nil
      @visible = true
    end

    def parent = @entities.parent
    def _move_to(entities) = @entities = entities
    def layer = @layer || @model.layers._default

    def layer=(l)
      check_alive
      l = @model.layers[l.to_s] || raise(ArgumentError, "no layer named #{l}") unless l.nil? || l.is_a?(Layer)
      set_recorded(:@layer, l.equal?(@model.layers[0]) ? nil : l, "Layer")
    end

    # The readers a build asks of every element are plain attribute readers: called from
    # C they cost what the host's compiled readers do, where a method body of the
    # interpreter's costs several times that.
    attr_reader :material

    def material=(m)
      check_alive
      set_recorded(:@material, @model.materials._resolve(m), "Paint")
    end

    attr_reader :visible
    alias visible? visible
    private :visible
    def hidden? = !@visible
    def visible=(v)
      (self.hidden = !v)
    end

    def hidden=(v)
      check_alive
      set_recorded(:@visible, v ? false : true, "Hide")
    end

    def erase!
      check_alive
      @entities._erase(self)
      true
    end

    def bounds = Geom::BoundingBox.new

    protected

    def set_recorded(ivar, value, step_name)
      old = instance_variable_get(ivar)
      instance_variable_set(ivar, value)
      journal(step_name, -> { instance_variable_set(ivar, value) }) { instance_variable_set(ivar, old) }
      value
    end
  end

  class Vertex < Entity
    attr_reader :position

    def initialize(model, position)
      super(model)
      @position = position
    end
  end

  class Edge < Drawingelement
    attr_reader :start, :end

    def initialize(model, entities, p1, p2)
      super(model, entities)
      raise ArgumentError, "an edge needs two different points" if p1 == p2
      @start = Vertex.new(model, p1)
      @end = Vertex.new(model, p2)
      @soft = false
      @smooth = false
    end

    def vertices = [@start, @end]
    def line = [@start.position.clone, @start.position.vector_to(@end.position).normalize]
    def length = @start.position.distance(@end.position)
    def soft? = @soft
    def smooth? = @smooth
    def soft=(v)
      set_recorded(:@soft, v ? true : false, "Soften")
    end
    def smooth=(v)
      set_recorded(:@smooth, v ? true : false, "Smooth")
    end
    def faces = []
    def other_vertex(v) = v.equal?(@start) ? @end : @start
    def bounds = Geom::BoundingBox.new.add(@start.position, @end.position)
  end

  class ConstructionPoint < Drawingelement
    def initialize(model, entities, position)
      super(model, entities)
      @position = position
    end

    def position = @position.clone
    def bounds = Geom::BoundingBox.new.add(@position)
  end
end
