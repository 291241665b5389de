require_relative "helper"
require "open3"
require "rbconfig"

class NativePumpTest < HostTest
  def probe_path = File.join(ENV.fetch("HOST_TEST_NATIVE_DIR"), "pump_probe.so")

  # Pumps in short slices until the block answers true, for at most `limit` seconds: a loaded
  # machine may run a timer late but never drops it, while a pump that dispatches nothing
  # runs out the limit.
  def pump_until(limit = 30)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + limit
    Host.pump(0.05) until yield || Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
    yield
  end

  def test_native_extension_is_called_inside_the_pump
    require probe_path
    seen = []
    PumpProbe.schedule(600_000) { seen << :early }
    Host.pump(0.0)
    assert_empty seen, "a pump without waiting runs nothing that is not due"
    PumpProbe.schedule(0) { seen << Sketchup.active_model.title }
    assert_empty seen, "nothing runs outside the pump"
    assert pump_until { seen.any? }, "the pump dispatched a due handler"
    assert_equal ["Untitled"], seen, "Ruby ran inside the GLib dispatch"
    PumpProbe.schedule(0) do
      seen << :raised
      raise "handler error"
    end
    assert pump_until { seen.last == :raised }
    PumpProbe.schedule(0) { seen << :after_error }
    assert pump_until { seen.last == :after_error }, "an error in a handler does not break the loop"
  end

  def test_main_window_title_follows_the_model
    skip "no display" if ENV["DISPLAY"].to_s.empty?
    assert Host.open_window
    assert_equal "Untitled - SketchUp", OrvelleHostWindow.title
    path = File.join(@tmp, "Kitchen.json")
    Host.save_model(path)
    Host.open_model(path)
    Host.pump(0.0)
    assert_equal "Kitchen - SketchUp", OrvelleHostWindow.title
  ensure
    Host::NativeWindow.close if defined?(OrvelleHostWindow)
  end

  def test_no_window_without_a_display
    script = 'require "host"; print Host.open_window.inspect, " ", Host.pump(0.01).class'
    env = { "DISPLAY" => nil, "WAYLAND_DISPLAY" => nil }
    out, err, status = Open3.capture3(env, RbConfig.ruby, "-I", File.expand_path("../../platform/host/lib", __dir__),
                                      "-e", script)
    assert status.success?, err
    assert_equal "false Integer", out
  end
end
