module Sketchup
  # Writes the texture painted on a face, a group or a component instance, or an
  # image's picture, to a file, from the bytes the model keeps. Like the
  # modeller's writer it takes entities only: a material on its own is refused.
  class TextureWriter
    def initialize
      @loaded = []
    end

    def load(entity, front = true)
      data = bytes_of(entity, front) or return 0
      @loaded << data unless @loaded.include?(data)
      @loaded.index(data) + 1
    end

    def length = @loaded.size
    alias count length

    def write(entity, path, front = true)
      data = bytes_of(entity, front) or return FILE_WRITE_FAILED_INVALID_TYPE
      File.binwrite(path.to_s, data)
      FILE_WRITE_OK
    rescue SystemCallError
      FILE_WRITE_FAILED_UNKNOWN
    end

    private

    def bytes_of(entity, front)
      case entity
      when Image then entity._data
      when Face then (front ? entity.material : entity.back_material)&.texture&._data
      when Group, ComponentInstance then entity.material&.texture&._data
      else raise TypeError, "a face, group, component instance or image is needed, not #{entity.class}"
      end
    end
  end
end
