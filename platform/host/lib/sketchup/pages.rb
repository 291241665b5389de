module Sketchup
  class Page < Entity
    attr_reader :name
    attr_accessor :transition_time, :delay_time

    def initialize(model, name, camera)
      super(model)
      @name = name
      @camera = camera
      @transition_time = -1.0
      @delay_time = -1.0
    end

    def label = @name
    def camera = @camera
    def use_camera? = true

    def name=(n)
      old = @name
      @name = now = n.to_s
      journal("Rename Scene", -> { @name = now }) { @name = old }
    end

    # Takes the current view's camera, as "Update Scene" does.
    def update(_flags = 0)
      old = @camera
      @camera = now = @model.active_view.camera.clone
      journal("Update Scene", -> { @camera = now }) { @camera = old }
      true
    end

    def _camera=(c)
      @camera = c
    end
  end

  # Pages (scenes) and their slide show: each page after the first is reached
  # by a transition, then held for its delay.
  class Pages < Entity
    include NamedCollection

    DEFAULT_TRANSITION = 2.0
    DEFAULT_DELAY = 0.0

    attr_reader :selected_page

    def initialize(model)
      super(model)
      @items = []
      @selected_page = nil
    end

    def add(name = nil)
      name = name.to_s.empty? ? "Scene #{length + 1}" : name.to_s
      page = Page.new(@model, name, @model.active_view.camera.clone)
      @items << page
      journal("Add Scene", -> { page._mark_deleted(false) }) { page._mark_deleted }
      @selected_page = page
      page
    end

    def erase(page)
      page._mark_deleted
      journal("Delete Scene", -> { page._mark_deleted }) { page._mark_deleted(false) }
      true
    end

    def selected_page=(page)
      @selected_page = page
      @model.active_view.camera = page.camera
    end

    def _append(page) = @items << page

    def slideshow_time = segments.sum { |s| s[:length] }

    # Moves the active view to the moment t (seconds) of the slide show and
    # answers [page, ratio], ratio being how far the transition into the page
    # has come (1 while it is held); nil outside the show.
    def show_frame_at(t)
      t = Float(t)
      return nil if t.negative? || t > slideshow_time || length.zero?
      segments.each do |s|
        if t <= s[:length] || s.equal?(segments.last)
          r = s[:transition] ? (s[:length].zero? ? 1.0 : (t / s[:length]).clamp(0.0, 1.0)) : 1.0
          from = s[:from]
          @model.active_view.camera = from ? Camera.blend(from.camera, s[:page].camera, r) : s[:page].camera
          return [s[:page], r]
        end
        t -= s[:length]
      end
    end

    private

    def time_of(v, default) = v.negative? ? default : v

    def segments
      pages = to_a
      pages.each_with_index.flat_map do |p, i|
        hold = { page: p, length: time_of(p.delay_time, DEFAULT_DELAY), transition: false }
        next [hold] if i.zero?
        [{ page: p, from: pages[i - 1], length: time_of(p.transition_time, DEFAULT_TRANSITION), transition: true }, hold]
      end
    end
  end
end
