require_relative "helper"
require "rbconfig"

class LoaderPhysicsTest < HostTest
  LOADER = File.expand_path("../../platform/host/plugins/orvelle_loader.rb", __dir__)

  def plugin_folder = File.join(@tmp, "Plugins", "Orvelle")

  def run_loader
    load LOADER
    OrvelleLoader.result
  end

  def test_loader_fails_clearly_without_the_module
    refute run_loader
    assert_match(/Plugins\/Orvelle was not found/, Host.console.last)
    FileUtils.mkdir_p(plugin_folder)
    refute run_loader
    assert_match(/OrvelleLib2014.so does not exist/, OrvelleLoader.failure)
    File.binwrite(File.join(plugin_folder, "OrvelleLib2014.so"), "not a library")
    refute run_loader
    assert_match(/LoadError/, OrvelleLoader.failure)
  end

  def test_loader_calls_term_with_the_folder_and_handshake
    FileUtils.mkdir_p(plugin_folder)
    FileUtils.cp(File.join(ENV.fetch("HOST_TEST_NATIVE_DIR"), "fake", "OrvelleLib2014.so"), plugin_folder)
    assert run_loader, OrvelleLoader.failure
    assert_kind_of OrvelleLib, $orvelle_render
    assert_equal [File.expand_path(plugin_folder), OrvelleLoader::HANDSHAKE], $orvelle_term_args
  end

  def falling_box
    group = Sketchup.active_model.entities.add_group
    square(group.entities, 0, 5)
    group.transformation = Geom::Transformation.new([0, 0, 100])
    group.set_attribute("SPOBJ", "shape", "box")
    group
  end

  def test_physics_clients_step_stop_and_reset
    require "sketchy_physics/client"
    require "sketchy_physics/version3"
    box = falling_box
    eval("class SketchyPhysicsHack < SketchyPhysicsClient\r\ndef special_pause_reset\r\n@@bPause=false\r\nend\r\nend\r\n")
    SketchyPhysicsClient.pause(true)
    client = SketchyPhysicsHack.new
    refute client.nextFrame(model.active_view), "paused"
    client.special_pause_reset
    3.times { client.nextFrame(model.active_view) }
    assert_operator box.transformation.origin.z, :<, 100.0
    client.stop
    refute client.nextFrame(model.active_view)
    client.resetSimulation
    assert_equal 100.0, box.transformation.origin.z
    v3 = MSketchyPhysics3::SketchyPhysicsClient.new
    200.times { v3.nextFrame(nil) }
    assert_in_delta 0.0, box.bounds.min.z, 1e-9, "bodies come to rest on the ground"
  end

  def test_each_physics_form_loads_on_its_own
    lib = File.expand_path("../../platform/host/lib", __dir__)
    probe = 'print %w[SketchyPhysicsClient MSketchyPhysics3 SketchyReplay].select { |c| Object.const_defined?(c) }.join(",")'
    { "client" => "SketchyPhysicsClient", "version3" => "MSketchyPhysics3", "replay" => "SketchyReplay" }.each do |file, const|
      out = IO.popen([RbConfig.ruby, "-I", lib, "-r", "sketchy_physics/#{file}", "-e", probe], &:read)
      assert_equal const, out, file
    end
  end

  def test_replay_plays_and_rewinds
    require "sketchy_physics/replay"
    box = falling_box
    frames = [100, 60, 20].map { |z| Geom::Transformation.new([0, 0, z]).to_a }
    box.set_attribute("SketchyReplay", "frames", frames)
    player = SketchyReplay::SketchyReplay.new
    2.times { player.nextFrame(model.active_view) }
    assert_equal 20.0, box.transformation.origin.z
    player.stop
    player.rewind
    assert_equal 100.0, box.transformation.origin.z
  end
end
