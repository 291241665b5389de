# How fast the host stand-in builds a large model and hands out its meshes
# point by point, as the extension's geometry walk reads them (mesh with
# front coordinates and normals, transform!, then point_at, normal_at,
# uv_at and polygon_at for every point and triangle of every placement).
#   ruby -I platform/host/lib bench/host/mesh_read_bench.rb [FACES] [INSTANCES]
require "benchmark"
require_relative "../../examples/large_model"

faces = Integer(ARGV[0] || 1000)
instances = Integer(ARGV[1] || 1000)
model = nil
build = Benchmark.realtime { model = LargeModel.build(faces: faces, instances: instances) }

calls = 0
triangles = 0
read = Benchmark.realtime do
  model.entities.each do |inst|
    t = inst.transformation
    inst.definition.entities.each do |face|
      mesh = face.mesh(5)
      mesh.transform!(t)
      (1..mesh.count_points).each do |i|
        mesh.point_at(i)
        mesh.normal_at(i)
        mesh.uv_at(i, true)
      end
      (1..mesh.count_polygons).each { |i| mesh.polygon_at(i) }
      calls += 3 * mesh.count_points + mesh.count_polygons + 4
      triangles += mesh.count_polygons
    end
  end
end

# The same number of calls to an empty method: the interpreter's own floor.
def empty_call(_i) = nil
floor = Benchmark.realtime { calls.times { |i| empty_call(i) } }

# Which reads were timed: the C helper's only when it was found and loaded.
printf("mesh reads         %s\n", Geom::NativeMesh.loaded? ? "C (orvelle_host_geom.so)" : "Ruby")
printf("triangles          %d\n", triangles)
printf("build              %.2f s\n", build)
printf("read               %.2f s (%.0f ns per call, %d calls)\n", read, read / calls * 1e9, calls)
printf("empty-call floor   %.2f s (%.0f ns per call)\n", floor, floor / calls * 1e9)
printf("x_floor            %.2f\n", read / floor)
printf("memory (RSS)       %d MB\n", File.read("/proc/self/status")[/VmRSS:\s+(\d+)/, 1].to_i / 1024)
