require "minitest/autorun"
require "tmpdir"
require "host"

# Every test gets a fresh modeller whose support folder is a temporary
# folder, and temporary HOME and XDG folders.
class HostTest < Minitest::Test
  def setup
    @tmp = Dir.mktmpdir("host-test")
    ENV["HOME"] = @tmp
    ENV["XDG_DATA_HOME"] = File.join(@tmp, "data")
    Host.reset!(support_folder: @tmp)
  end

  def teardown
    FileUtils.rm_rf(@tmp)
  end

  def model = Sketchup.active_model

  # A 2 x 1 pixel PNG.
  def png_file(name = "tex.png")
    path = File.join(@tmp, name)
    File.binwrite(path, Sketchup::ImageWriter.png(2, 1))
    path
  end

  def square(entities, z = 0, size = 10)
    entities.add_face([0, 0, z], [size, 0, z], [size, size, z], [0, size, z])
  end
end
