module Sketchup
  module ModelFile
    class Error < StandardError; end
    def self.save(_m, _p) = raise(Error, "not yet")
    def self.load(_p) = raise(Error, "not yet")
  end
end
