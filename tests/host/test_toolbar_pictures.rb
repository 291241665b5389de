# The add-on started by the host stand-in from the built plug-in folder: every
# picture its toolbar commands name is there and is a whole PNG file that the
# host can draw at its icon size.
require "minitest/autorun"
require "fileutils"
require "json"
require "open3"
require "tmpdir"
require "zlib"
require "ui"

class ToolbarPicturesTest < Minitest::Test
  PLUGIN_DIR = ENV.fetch("ORVELLE_PLUGIN_DIR")
  SOURCE_DIR = ENV.fetch("ORVELLE_SOURCE_DIR")
  SCENARIO = File.join(SOURCE_DIR, "tests/startup/scenario.rb")
  SIGNATURE = "\x89PNG\r\n\x1a\n".b
  # Samples per pixel of each PNG colour type.
  CHANNELS = { 0 => 1, 2 => 3, 3 => 1, 4 => 2, 6 => 4 }.freeze

  # Width and height of a PNG file; fails unless every chunk is whole and the
  # image data inflates to exactly the rows the header promises.
  def png_size(path)
    data = File.binread(path)
    assert data.start_with?(SIGNATURE), "#{path} is not a PNG file"
    pos = SIGNATURE.size
    chunks = []
    while pos < data.size
      length, type = data.byteslice(pos, 8).unpack("Na4")
      body = data.byteslice(pos + 8, length)
      crc = data.byteslice(pos + 8 + length, 4)&.unpack1("N")
      assert_equal Zlib.crc32(type + body), crc, "#{path}: chunk #{type} is damaged or cut short"
      chunks << [type, body]
      pos += 12 + length
    end
    assert_equal "IHDR", chunks.first&.first, "#{path}: no header chunk first"
    assert_equal "IEND", chunks.last&.first, "#{path}: no end chunk"
    width, height, depth, colour, _, _, interlace = chunks.first.last.unpack("NNCCCCC")
    assert_equal 0, interlace, "#{path}: interlaced"
    pixels = Zlib::Inflate.inflate(chunks.select { |t, _| t == "IDAT" }.map(&:last).join)
    row = 1 + (width * CHANNELS.fetch(colour) * depth + 7) / 8
    assert_equal height * row, pixels.bytesize, "#{path}: image data does not fill #{width} x #{height}"
    [width, height]
  end

  def toolbar_of_a_started_host
    Dir.mktmpdir("toolbar-pictures") do |tmp|
      support = File.join(tmp, "support")
      FileUtils.mkdir_p(File.join(support, "Plugins"))
      FileUtils.cp(File.join(SOURCE_DIR, "platform/host/plugins/orvelle_loader.rb"), File.join(support, "Plugins"))
      File.symlink(PLUGIN_DIR, File.join(support, "Plugins", "Orvelle"))
      home = File.join(tmp, "home")
      env = { "HOME" => home, "XDG_DATA_HOME" => File.join(home, "data"), "XDG_CONFIG_HOME" => File.join(home, "config") }
      out, err, status = Open3.capture3(env, RbConfig.ruby, "-I", File.join(SOURCE_DIR, "platform/host/lib"),
                                        SCENARIO, "start", support)
      assert status.success?, "the host ended badly (#{status.inspect}):\n#{out}\n#{err}"
      line = out.lines.find { |l| l.start_with?("RESULT ") } or flunk("no result:\n#{out}\n#{err}")
      result = JSON.parse(line.delete_prefix("RESULT "))
      assert_equal true, result["loader_result"], "the add-on did not start:\n#{out}\n#{err}"
      # Paths inside the temporary support folder, as the plug-in folder's own.
      result["toolbar"].map do |text, large, small, _tip, _status|
        [text, *[large, small].map { |p| p.sub(File.join(support, "Plugins", "Orvelle"), PLUGIN_DIR) }]
      end
    end
  end

  def test_every_toolbar_picture_is_a_png_of_the_icon_size
    toolbar = toolbar_of_a_started_host
    refute_empty toolbar, "the toolbar has no commands"
    large = UI::Command::LARGE_ICON_SIZE
    small = UI::Command::SMALL_ICON_SIZE
    toolbar.each do |text, large_icon, small_icon|
      assert File.file?(large_icon), "#{text}: #{large_icon} is missing"
      assert_equal [large, large], png_size(large_icon), "#{text}: #{large_icon}"
      assert File.file?(small_icon), "#{text}: #{small_icon} is missing"
      width, height = png_size(small_icon)
      assert width == height && width >= small, "#{text}: #{small_icon} is #{width} x #{height}, too small to draw at #{small}"
    end
    pictures = toolbar.map { |_, large_icon, _| File.binread(large_icon) }
    assert_equal pictures.size, pictures.uniq.size, "two commands show the same picture"
  end
end
