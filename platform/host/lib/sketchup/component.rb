module Sketchup
  class Behavior < Entity
    attr_accessor :always_face_camera, :cuts_opening, :is2d, :no_scale_mask, :shadows_face_sun

    def always_face_camera? = @always_face_camera ? true : false
    def cuts_opening? = @cuts_opening ? true : false
    def is2d? = @is2d ? true : false
  end

  # Geometry shared by its instances; a group is an instance of a definition
  # of its own (`group?` true).
  class ComponentDefinition < Entity
    attr_reader :entities, :behavior
    attr_accessor :description

    def initialize(model, name, group: false)
      super(model)
      @name = name
      @group = group
      @entities = Entities.new(model, self)
      @instances = []
      @behavior = Behavior.new(model)
      @description = ""
    end

    def name = @name

    def name=(n)
      old = @name
      list = @model.definitions
      @name = now = list.unique_name(n.to_s)
      list._named(self, @name)
      list._freed
      rename = lambda do |name|
        @name = name
        list._freed
      end
      journal("Rename", -> { rename.call(now) }) { rename.call(old) }
    end

    def group? = @group
    def image? = false
    def internal? = false
    def hidden? = false
    def instances = @instances.select(&:valid?)
    def count_instances = instances.size
    def insertion_point = Geom::Point3d.new
    def bounds = Geom::BoundingBox.new.add(@entities.map(&:bounds))
    def _add_instance(i) = @instances << i

    def _mark_deleted(flag = true)
      super
      @model.definitions._freed
    end
    def _group=(flag)
      @group = flag
    end
  end

  class DefinitionList < Entity
    include Enumerable

    # Names are looked up by hash and copies numbered on from the last number given, so
    # a model of a hundred thousand groups (each a definition of its own) is made in
    # linear time; a number is given again once a name may have become free.
    def initialize(model)
      super(model)
      @defs = []
      @by_name = {}
      @numbered = {}
      @valid = nil
    end

    def each(&) = _valid.each(&)
    def length = count
    def size = count
    def count(*args, &) = args.empty? && !block_given? ? _valid.size : super

    # As in the modeller, an index or a name finds a definition in one look.
    def [](key)
      return _valid[key] if key.is_a?(Integer)

      (@by_name[key.to_s] || []).find { |d| d.valid? && d.name == key.to_s } if @model.valid?
    end

    def add(name)
      defn = _new_definition(name.to_s)
      journal("Add Component", -> { defn._mark_deleted(false) }) { defn._mark_deleted }
      defn
    end

    # "Chair", then "Chair#1", "Chair#2", as the modeller names copies.
    def unique_name(base)
      return base unless _taken?(base)
      stem = base.sub(/#\d+\z/, "")
      i = @numbered.fetch(stem, 1)
      i += 1 while _taken?("#{stem}##{i}")
      @numbered[stem] = i
      "#{stem}##{i}"
    end

    def _new_definition(name, group: false)
      d = ComponentDefinition.new(@model, unique_name(name), group: group)
      @defs << d
      _named(d, d.name)
      @valid = nil
      d
    end

    def _named(definition, name) = (@by_name[name] ||= []) << definition

    # A definition deleted, brought back or renamed: names below a stem's last number
    # may be free again, and the list of valid definitions may have changed.
    def _freed
      @numbered.clear
      @valid = nil
    end

    def _taken?(name) = @model.valid? && (@by_name[name] || []).any? { |d| d.valid? && d.name == name }
    def _valid = @model.valid? ? (@valid ||= @defs.select(&:valid?)) : []

    def purge_unused
      @defs.each { |d| d._mark_deleted if d.valid? && d.count_instances.zero? }
      self
    end
  end

  # What groups and component instances share: a definition and a placement.
  module Placement
    def initialize(model, entities, definition, transformation = Geom::Transformation.new)
      super(model, entities)
      @definition = definition
      @transformation = transformation
      @name = ""
      definition._add_instance(self)
    end

    def definition = @definition
    def transformation = @transformation.clone

    def transformation=(t)
      check_alive
      t = Geom::Transformation.new(t) unless t.is_a?(Geom::Transformation)
      set_recorded(:@transformation, t, "Move")
    end

    def transform!(t)
      t = Geom::Transformation.new(t) unless t.is_a?(Geom::Transformation)
      self.transformation = t * @transformation
      true
    end

    def move!(t) = (self.transformation = t)
    def make_unique = self
    def name = @name
    def name=(n)
      set_recorded(:@name, n.to_s, "Rename")
    end
    def entities = @definition.entities

    def bounds
      box = Geom::BoundingBox.new
      inner = @definition.bounds
      (0..7).each { |i| box.add(@transformation * inner.corner(i)) } unless inner.empty?
      box
    end
  end

  class ComponentInstance < Drawingelement
    include Placement

    def definition=(d)
      raise ArgumentError, "not a component definition" unless d.is_a?(ComponentDefinition)
      d._add_instance(self)
      set_recorded(:@definition, d, "Change Definition")
    end
  end

  class Group < Drawingelement
    include Placement

    # Turns the group into an instance of its (now ordinary) definition.
    def to_component
      check_alive
      @definition._group = false
      @definition.name = @model.definitions.unique_name("Component")
      inst = @entities.add_instance(@definition, @transformation)
      inst.material = @material
      inst.layer = layer
      erase!
      inst
    end
  end
end
