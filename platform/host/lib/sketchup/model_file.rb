require "json"
require "base64"
require "time"

module Sketchup
  # The host's own model file: versioned JSON text (see FORMAT.md). Saving
  # writes a temporary file and renames it, so a failed save leaves the old
  # file whole; loading builds a fresh model and raises Error, leaving the
  # open model untouched, when the file is damaged or not a model file.
  module ModelFile
    class Error < StandardError; end

    MAGIC = "orvelle-host-model"
    VERSION = 1

    # Every byte is written and flushed to the disk before the rename, so a
    # full disk fails the save instead of replacing the file with a short one.
    def self.save(model, path)
      write_whole(path, JSON.generate(Writer.new(model).document, allow_nan: true))
      true
    rescue SystemCallError, IOError, JSON::GeneratorError => e
      raise Error, "cannot save the model to #{path}: #{reason(e)}"
    end

    # The bytes go to a temporary file beside `path`, reach the disk, and are renamed
    # over it; on any failure the temporary file goes and an earlier file stays whole.
    def self.write_whole(path, bytes)
      remove_leftovers(path)
      tmp = "#{path}.#{Process.pid}.tmp"
      File.open(tmp, "wb") do |f|
        f.write(bytes)
        f.flush
        f.fsync
      end
      File.rename(tmp, path)
    rescue SystemCallError, IOError
      File.delete(tmp) if tmp && File.exist?(tmp)
      raise
    end

    # The temporary files that saves of this file left when their process was
    # killed; a save still running in another process keeps its own.
    def self.remove_leftovers(path)
      folder = File.dirname(path)
      name = File.basename(path)
      Dir.children(folder).each do |entry|
        pid = entry.delete_prefix("#{name}.").delete_suffix(".tmp")
        next unless entry == "#{name}.#{pid}.tmp" && pid.match?(/\A[0-9]+\z/) && !running?(Integer(pid, 10))
        tmp = File.join(folder, entry)
        File.delete(tmp) if File.file?(tmp) && !File.symlink?(tmp)
      end
    rescue SystemCallError
      nil
    end

    def self.running?(pid)
      Process.kill(0, pid)
      true
    rescue Errno::ESRCH
      false
    rescue Errno::EPERM
      true
    end

    # The system's words without Ruby's note of where it happened.
    def self.reason(error)
      return error.message unless error.is_a?(SystemCallError)
      SystemCallError.new(nil, error.errno).message.sub(/\Aunknown error - /, "")
    end

    def self.load(path)
      remove_leftovers(path)
      doc = JSON.parse(File.binread(path), allow_nan: true)
      raise Error, "#{path} is not a model file" unless doc.is_a?(Hash) && doc["format"] == MAGIC
      unless doc["version"].is_a?(Integer) && doc["version"] <= VERSION
        raise Error, "#{path} was written by a newer version (#{doc['version'].inspect})"
      end
      Reader.new(doc, path).model
    rescue Error
      raise
    rescue SystemCallError => e
      raise Error, "cannot open #{path}: #{e.message}"
    rescue StandardError => e
      # Whatever a value of the file breaks while the model is built (a colour
      # of Infinity, a list of the wrong length), the file is what is wrong.
      raise Error, "#{path} is damaged: #{e.class}: #{e.message.scrub.lines.first&.strip}"
    end

    # Attribute values: JSON keeps nil, booleans, integers, floats and UTF-8
    # strings; the rest travels as one-key tagged objects.
    module Values
      def self.dump(v)
        case v
        when Time then { "$time" => v.utc.strftime("%Y-%m-%dT%H:%M:%S.%NZ") }
        when Geom::Point3d then { "$point" => v.to_a }
        when Geom::Vector3d then { "$vector" => v.to_a }
        when Array then v.map { |x| dump(x) }
        when String then v.encoding == Encoding::UTF_8 && v.valid_encoding? ? v : { "$bytes" => Base64.strict_encode64(v) }
        else v
        end
      end

      def self.load(v)
        case v
        when Array then v.map { |x| load(x) }
        when Hash
          key, val = v.first
          raise TypeError, "unknown value tag #{key.inspect}" unless v.size == 1
          case key
          when "$time" then Time.strptime(val, "%Y-%m-%dT%H:%M:%S.%N%z")
          when "$point" then Geom::Point3d.new(val)
          when "$vector" then Geom::Vector3d.new(val)
          when "$bytes" then Base64.strict_decode64(val)
          else raise TypeError, "unknown value tag #{key.inspect}"
          end
        else v
        end
      end
    end

    class Writer
      def initialize(model)
        @model = model
        @defs = model.definitions.to_a
      end

      def document
        m = @model
        {
          "format" => MAGIC, "version" => VERSION, "dictionaries" => dicts(m),
          "layers" => m.layers.map { |l| { "name" => l.name, "visible" => l.visible?, "color" => l.color.to_a, "dictionaries" => dicts(l) } },
          "materials" => m.materials.map { |x| material(x) },
          "definitions" => @defs.map { |d| definition(d) },
          "entities" => entities(m.entities),
          "pages" => m.pages.map { |p| page(p) },
          "selected_page" => m.pages.to_a.index(m.pages.selected_page),
          "camera" => m.active_view.camera._state,
          "shadow_info" => Values.dump(m.shadow_info._values.to_a).to_h, "shadow_dictionaries" => dicts(m.shadow_info)
        }
      end

      private

      def dicts(e) = e._dictionaries.transform_values { |d| d.to_h.transform_values { |v| Values.dump(v) } }

      def material(m)
        tex = m.texture && { "filename" => m.texture.filename, "width" => m.texture.width, "height" => m.texture.height,
                             "data" => Base64.strict_encode64(m.texture._data) }
        { "name" => m.name, "color" => m.color.to_a, "alpha" => m.alpha, "texture" => tex, "dictionaries" => dicts(m) }
      end

      def definition(d)
        { "name" => d.name, "group" => d.group?, "description" => d.description,
          "always_face_camera" => d.behavior.always_face_camera?, "dictionaries" => dicts(d), "entities" => entities(d.entities) }
      end

      def page(p)
        { "name" => p.name, "camera" => p.camera._state, "transition_time" => p.transition_time,
          "delay_time" => p.delay_time, "dictionaries" => dicts(p) }
      end

      def entities(list) = list.map { |e| entity(e) }.compact

      def entity(e)
        rec = case e
              when Face then { "type" => "face", "points" => e._coordinates, "back_material" => e.back_material&.name }
              when Edge then { "type" => "edge", "start" => e.start.position.to_a, "end" => e.end.position.to_a, "soft" => e.soft?, "smooth" => e.smooth? }
              when ConstructionPoint then { "type" => "cpoint", "position" => e.position.to_a }
              when Group, ComponentInstance
                { "type" => e.is_a?(Group) ? "group" : "instance", "definition" => @defs.index(e.definition),
                  "transformation" => e.transformation.to_a, "name" => e.name }
              when Image
                { "type" => "image", "path" => e.path, "data" => Base64.strict_encode64(e._data), "origin" => e.origin.to_a,
                  "normal" => e.normal.to_a, "zrotation" => e.zrotation, "width" => e.width, "height" => e.height }
              when SectionPlane then { "type" => "section_plane", "plane" => e.get_plane, "name" => e.name }
              else return nil
              end
        rec.merge("material" => e.material&.name, "layer" => e.layer.name, "hidden" => e.hidden?, "dictionaries" => dicts(e))
      end
    end

    class Reader
      attr_reader :model

      def initialize(doc, path)
        @doc = doc
        @model = Model.new(File.expand_path(path))
        @model._without_undo { build }
      end

      private

      def build
        m = @model
        restore_dicts(m, @doc.fetch("dictionaries"))
        @doc.fetch("layers").each { |l| layer(l) }
        @doc.fetch("materials").each { |x| material(x) }
        @defs = @doc.fetch("definitions").map { |d| m.definitions._new_definition(d.fetch("name"), group: d.fetch("group")) }
        @doc.fetch("definitions").zip(@defs).each { |rec, d| definition(rec, d) }
        @doc.fetch("entities").each { |e| entity(m.entities, e) }
        @doc.fetch("pages").each { |p| page(p) }
        sel = @doc["selected_page"]
        m.pages.instance_variable_set(:@selected_page, m.pages[sel]) if sel.is_a?(Integer)
        m.active_view.camera = Camera._from_state(@doc.fetch("camera"))
        m.shadow_info._restore(@doc.fetch("shadow_info").transform_values { |v| Values.load(v) })
        restore_dicts(m.shadow_info, @doc.fetch("shadow_dictionaries"))
      end

      def restore_dicts(e, dicts)
        dicts.each { |name, values| e._restore_dictionary(name, values.transform_values { |v| Values.load(v) }) }
      end

      def layer(rec)
        l = @model.layers.add(rec.fetch("name"))
        l.visible = rec.fetch("visible")
        l.color = rec.fetch("color")
        restore_dicts(l, rec.fetch("dictionaries"))
      end

      def material(rec)
        mat = Material.new(@model, rec.fetch("name"))
        tex = rec["texture"]&.then do |t|
          Texture.new(@model, t.fetch("filename"), Base64.strict_decode64(t.fetch("data"))).tap do |x|
            x.size = [t.fetch("width"), t.fetch("height")]
          end
        end
        mat._restore(Color.new(rec.fetch("color")), Float(rec.fetch("alpha")), tex)
        @model.materials._append(mat)
        restore_dicts(mat, rec.fetch("dictionaries"))
      end

      def definition(rec, d)
        d.description = rec.fetch("description").to_s
        d.behavior.always_face_camera = rec.fetch("always_face_camera")
        restore_dicts(d, rec.fetch("dictionaries"))
        rec.fetch("entities").each { |e| entity(d.entities, e) }
      end

      def page(rec)
        p = Page.new(@model, rec.fetch("name"), Camera._from_state(rec.fetch("camera")))
        p.transition_time = Float(rec.fetch("transition_time"))
        p.delay_time = Float(rec.fetch("delay_time"))
        @model.pages._append(p)
        restore_dicts(p, rec.fetch("dictionaries"))
      end

      def entity(list, rec)
        e = case rec.fetch("type")
            when "face" then list._append(Face.from_flat(@model, list, rec.fetch("points").map { |v| Float(v) })).last.tap do |f|
              f.back_material = rec["back_material"]
            end
            when "edge" then list.add_line(rec.fetch("start"), rec.fetch("end")).tap do |x|
              x.soft = rec.fetch("soft")
              x.smooth = rec.fetch("smooth")
            end
            when "cpoint" then list.add_cpoint(rec.fetch("position"))
            when "group" then placed(list, Group, rec)
            when "instance" then placed(list, ComponentInstance, rec)
            when "image" then image(list, rec)
            when "section_plane" then list.add_section_plane(rec.fetch("plane")).tap { |s| s.name = rec.fetch("name") }
            else raise TypeError, "unknown entity type #{rec['type'].inspect}"
            end
        e.material = rec["material"]
        e.layer = rec.fetch("layer")
        e.hidden = rec.fetch("hidden")
        restore_dicts(e, rec.fetch("dictionaries"))
      end

      def placed(list, klass, rec)
        idx = rec.fetch("definition")
        raise IndexError, "definition #{idx.inspect} does not exist" unless idx.is_a?(Integer) && idx.between?(0, @defs.size - 1)
        e = klass.new(@model, list, @defs[idx], Geom::Transformation.new(rec.fetch("transformation")))
        e.name = rec.fetch("name")
        list._append(e)
        e
      end

      def image(list, rec)
        img = Image.allocate
        Drawingelement.instance_method(:initialize).bind_call(img, @model, list)
        img.instance_variable_set(:@path, rec.fetch("path").to_s)
        img._restore(Base64.strict_decode64(rec.fetch("data")), Geom::Point3d.new(rec.fetch("origin")),
                     Geom::Vector3d.new(rec.fetch("normal")), Float(rec.fetch("zrotation")), Float(rec.fetch("width")),
                     Float(rec.fetch("height")))
        list._append(img)
        img
      end
    end
  end
end
