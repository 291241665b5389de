module Sketchup
  # Writes the texture of an entity's material, or an image's picture, to a
  # file, from the bytes the model keeps.
  class TextureWriter
    def initialize
      @loaded = []
    end

    def load(entity, _front = true)
      data = bytes_of(entity) or return 0
      @loaded << data unless @loaded.include?(data)
      @loaded.index(data) + 1
    end

    def length = @loaded.size
    alias count length

    def write(entity, path, _front = true)
      data = bytes_of(entity) or return FILE_WRITE_FAILED_INVALID_TYPE
      File.binwrite(path.to_s, data)
      FILE_WRITE_OK
    rescue SystemCallError
      FILE_WRITE_FAILED_UNKNOWN
    end

    private

    def bytes_of(entity)
      return entity._data if entity.is_a?(Image)
      return entity.texture&._data if entity.is_a?(Material)
      entity.respond_to?(:material) && entity.material&.texture&._data
    end
  end
end
