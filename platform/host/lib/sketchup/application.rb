module Sketchup
  # What the running modeller holds beside its model: the application
  # observers, the status bar and the folder it finds support files in.
  class Application
    attr_reader :observers, :status_texts
    attr_accessor :version, :support_folder

    def initialize
      @observers = []
      @status_texts = {}
      @version = "14.0.4900"
      @support_folder = default_support_folder
      @model = nil
    end

    def active_model = (@model ||= Model.new)

    # One model at a time, as in the modeller: a new or opened model takes
    # the place of the old one, which stops being valid.
    def replace_model(model, event)
      @model&._close
      @model = model
      notify(event, model)
      model
    end

    def notify(event, *args)
      @observers.dup.each { |o| o.public_send(event, *args) if o.respond_to?(event) }
    end

    private

    # The folder that holds "Plugins": the build tree's, when run from it.
    def default_support_folder
      plugin = ENV["ORVELLE_PLUGIN_DIR"]
      return File.dirname(File.dirname(plugin)) if plugin && !plugin.empty?
      Dir.pwd
    end
  end

  @app = Application.new

  class << self
    def _app = @app
    def _reset!(support_folder = nil)
      @app = Application.new
      @app.support_folder = support_folder if support_folder
      @app
    end

    def active_model = @app.active_model
    def version = @app.version
    def version_number = @app.version.split(".").first(2).map(&:to_i).then { |a, b| a * 100_000_000 + b * 1_000_000 }
    def add_observer(o) = !!(@app.observers << o unless @app.observers.include?(o))
    def remove_observer(o) = !@app.observers.delete(o).nil?
    def parse_length(text) = text.to_s.to_l
    def format_length(len) = "#{Float(len).round(4)}\""
    def create_texture_writer = TextureWriter.new
    def undo = active_model._undo

    # The path of a file or folder under the support folder, or nil.
    def find_support_file(name, folder = "")
      path = File.join(*[@app.support_folder, folder.to_s, name.to_s].reject(&:empty?))
      File.exist?(path) ? File.expand_path(path) : nil
    end

    def set_status_text(text = "", position = SB_PROMPT)
      @app.status_texts[Integer(position)] = text.to_s
      true
    end

    # New, Open and Quit close the open model without asking its observers: the
    # modeller offers them no say in it.
    def file_new = @app.replace_model(Model.new, :onNewModel)

    # A damaged or foreign file raises ModelFile::Error; the open model stays.
    def open_file(path)
      model = ModelFile.load(path.to_s)
      @app.replace_model(model, :onOpenModel)
      true
    end

    def quit
      @app.notify(:onQuit, self)
      true
    end
  end
end
