module Sketchup
  # The entities of a model or of a component definition, in insertion order.
  class Entities
    include Enumerable

    attr_reader :model, :parent

    def initialize(model, parent)
      @model = model
      @parent = parent
      @items = []
    end

    def each(&) = @items.dup.each(&)
    def [](i) = @items[i]
    def length = @items.size
    alias size length
    alias count length
    def to_a = @items.dup
    def empty? = @items.empty?
    def include?(e) = @items.include?(e)

    def add_face(*args)
      insert(Face.new(@model, self, Entities.points_of(args)))
    end

    def add_line(p1, p2)
      insert(Edge.new(@model, self, Geom::Point3d.new(p1.to_a), Geom::Point3d.new(p2.to_a)))
    end

    def add_edges(*pts)
      pts = Entities.points_of(pts)
      pts.each_cons(2).map { |a, b| add_line(a, b) }
    end

    def add_circle(center, normal, radius, segments = 24)
      raise ArgumentError, "a circle needs at least 3 segments" if segments < 3
      x, y, = Geom::Vector3d.new(normal.to_a).axes
      c = Geom::Point3d.new(center.to_a)
      pts = (0..segments).map do |i|
        a = 2 * Math::PI * i / segments
        c.offset(x, radius * Math.cos(a)).offset(y, radius * Math.sin(a))
      end
      add_edges(pts)
    end

    # Points given one by one or as one array; edges give their start.
    def self.points_of(args)
      args = args.first if args.size == 1 && args.first.is_a?(Array) && !args.first.first.is_a?(Numeric)
      args.map { |a| a.is_a?(Edge) ? a.start.position : Geom::Point3d.new(a.to_a) }
    end

    def add_cpoint(point) = insert(ConstructionPoint.new(@model, self, Geom::Point3d.new(point.to_a)))

    # With entities given, they move into the new group, as in the modeller.
    def add_group(*ents)
      group = Group.new(@model, self, @model.definitions._new_definition("Group", group: true))
      ents.flatten.each do |e|
        next unless e.is_a?(Drawingelement) && @items.include?(e)
        _remove(e)
        group.entities._adopt(e)
      end
      insert(group)
    end

    def add_instance(definition, transformation)
      raise ArgumentError, "not a component definition" unless definition.is_a?(ComponentDefinition)
      t = transformation.is_a?(Geom::Transformation) ? transformation : Geom::Transformation.new(transformation)
      insert(ComponentInstance.new(@model, self, definition, t))
    end

    def add_image(path, point, width, height = nil)
      insert(Image.new(@model, self, path.to_s, Geom::Point3d.new(point.to_a), width, height))
    end

    def add_section_plane(plane) = insert(SectionPlane.new(@model, self, plane))

    def erase_entities(*ents)
      ents.flatten.each { |e| e.erase! if e.respond_to?(:erase!) && @items.include?(e) }
      nil
    end

    def clear!
      @items.dup.each(&:erase!)
      true
    end

    # Moves an existing entity here (groups made from existing entities).
    def _adopt(e)
      e._move_to(self)
      @items << e
    end

    def _remove(e)
      i = @items.index(e)
      @items.delete_at(i) if i
      i
    end

    def _erase(e)
      i = _remove(e) or return
      e._mark_deleted
      @model._journal("Erase") do
        e._mark_deleted(false)
        @items.insert(i, e)
      end
    end

    # Bulk loading (model file, generators) appends without recording undo.
    def _append(e) = @items << e

    private

    def insert(e)
      @items << e
      @model._journal("Add #{e.typename}") do
        _remove(e)
        e._mark_deleted
      end
      e
    end
  end
end
