require "geom/polygon_mesh"

module Geom
  # PolygonMesh's reads in C (orvelle_host_geom.so, built with the project
  # into its Host folder), answering the same. Without the helper, or with
  # ORVELLE_HOST_GEOM=ruby, the Ruby methods stay.
  module NativeMesh
    def self.helper_file
      return nil if ENV["ORVELLE_HOST_GEOM"] == "ruby"
      dirs = [ENV["ORVELLE_HOST_NATIVE_DIR"], ENV["ORVELLE_BUILD_DIR"] && File.join(ENV["ORVELLE_BUILD_DIR"], "Host")]
      dirs.compact.map { |d| File.join(d, "orvelle_host_geom.so") }.find { |p| File.exist?(p) }
    end

    def self.start
      path = helper_file or return false
      require path
      true
    end

    # True when the mesh reads are the C ones.
    def self.loaded? = PolygonMesh.instance_method(:point_at).source_location.nil?
  end
end

Geom::NativeMesh.start
