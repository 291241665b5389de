module Sketchup
  class Model < Entity
    attr_reader :entities, :definitions, :materials, :layers, :pages, :selection, :shadow_info, :active_view,
                :tools

    def initialize(path = "")
      super(self)
      @path = path
      @open = true
      @history = UndoHistory.new
      @observers = []
      @history.paused do
        @definitions = DefinitionList.new(self)
        @materials = Materials.new(self)
        @layers = Layers.new(self)
        @entities = Entities.new(self, self)
        @pages = Pages.new(self)
        @shadow_info = ShadowInfo.new(self)
        @selection = Selection.new(self)
        @active_view = View.new(self)
        @tools = Tools.new(self)
      end
    end

    def parent = nil
    def model = self
    def valid? = @open
    def active_entities = @entities
    def active_path = nil
    def path = @path
    def title = @path.empty? ? "Untitled" : File.basename(@path, ".*")
    def name = title
    def modified? = !@history.step_names.empty?
    def bounds = Geom::BoundingBox.new.add(@entities.map(&:bounds))

    # Undo operations: one open at a time; a start commits the open one.
    def start_operation(name, _disable_ui = false, _next_transparent = false, _transparent = false)
      check_alive
      @history.start(name)
    end

    def commit_operation = @history.commit
    def abort_operation = @history.abort

    # Model observers hear of Edit > Undo and Edit > Redo once the step is
    # undone or made again (onTransactionUndo, onTransactionRedo).
    def add_observer(o) = !!(@observers << o unless @observers.include?(o))
    def remove_observer(o) = !@observers.delete(o).nil?

    def _undo = @history.undo && notify(:onTransactionUndo)
    def _redo = @history.redo && notify(:onTransactionRedo)
    def _undo_steps = @history.step_names
    def _redo_steps = @history.undone_names
    def _operation_open? = @history.open?
    def _journal(name, again, &undo) = @history.record(name, undo, again)
    def _without_undo(&) = @history.paused(&)
    def _path=(p)
      @path = p
    end

    def select_tool(tool) = @tools._select(tool)

    def save(path = @path)
      raise ArgumentError, "the model has no file name yet" if path.to_s.empty?
      ModelFile.save(self, path.to_s)
      @path = path.to_s
      true
    end

    def _close
      @tools._select(nil)
      @open = false
    end

    # [point, path] of the first face that the ray meets, the path running
    # from the outermost group or instance to the face; nil when none is hit.
    def raytest(ray, _wysiwyg = true)
      origin = Geom::Point3d.new(ray[0].to_a)
      dir = ray[1].is_a?(Geom::Point3d) ? origin.vector_to(ray[1]) : Geom::Vector3d.new(ray[1].to_a)
      best = RayHit.new(origin, dir.normalize).search(@entities, Geom::Transformation.new, [])
      best && [best[:point], best[:path]]
    end

    private

    def notify(event)
      @observers.dup.each { |o| o.public_send(event, self) if o.respond_to?(event) }
      true
    end
  end

  # Brute-force ray casting over the model's visible faces.
  class RayHit
    def initialize(origin, dir)
      @origin = origin
      @dir = dir
      @best = nil
    end

    def search(entities, transformation, path)
      entities.each do |e|
        next if e.respond_to?(:hidden?) && e.hidden? || e.respond_to?(:layer) && !e.layer.visible?
        case e
        when Face then test_face(e, transformation, path)
        when Group, ComponentInstance then search(e.definition.entities, transformation * e.transformation, path + [e])
        end
      end
      @best
    end

    private

    def test_face(face, t, path)
      mesh = face.mesh
      mesh.transform!(t)
      (1..mesh.count_polygons).each do |i|
        a, b, c = mesh.polygon_at(i).map { |k| mesh.point_at(k.abs) }
        d = intersect(a, b, c) or next
        @best = { dist: d, point: @origin.offset(@dir, d), path: path + [face] } if @best.nil? || d < @best[:dist]
      end
    end

    # Möller-Trumbore; the distance along the ray or nil.
    def intersect(a, b, c)
      e1 = a.vector_to(b)
      e2 = a.vector_to(c)
      p = @dir.cross(e2)
      det = e1.dot(p)
      return nil if det.abs < 1e-12
      s = a.vector_to(@origin)
      u = s.dot(p) / det
      return nil if u.negative? || u > 1
      q = s.cross(e1)
      v = @dir.dot(q) / det
      return nil if v.negative? || u + v > 1
      d = e2.dot(q) / det
      d > 1e-9 ? d : nil
    end
  end

  # The active tool of a model and the tool protocol's activation calls.
  class Tools
    attr_reader :active_tool

    def initialize(model)
      @model = model
      @active_tool = nil
    end

    def _select(tool)
      view = @model.active_view
      old = @active_tool
      @active_tool = nil
      old.deactivate(view) if old.respond_to?(:deactivate)
      @active_tool = tool
      tool.activate if tool.respond_to?(:activate)
      true
    end
  end
end
