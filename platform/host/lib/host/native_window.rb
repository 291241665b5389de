module Host
  # The host's main window and message loop, from the native helper
  # (orvelle_host_window.so, built with the project). Without a display, or
  # without the helper, there is no window and pumping does nothing.
  module NativeWindow
    TITLE_SUFFIX = " - SketchUp"

    class << self
      def helper_path
        dirs = [ENV["ORVELLE_HOST_NATIVE_DIR"], ENV["ORVELLE_BUILD_DIR"] && File.join(ENV["ORVELLE_BUILD_DIR"], "Host")]
        dirs.compact.map { |d| File.join(d, "orvelle_host_window.so") }.find { |p| File.exist?(p) }
      end

      def available?
        return true if defined?(::OrvelleHostWindow)
        path = helper_path or return false
        require path
        true
      end

      def title = "#{Sketchup.active_model.title}#{TITLE_SUFFIX}"

      # Opens the main window when a display is present; true when it is open.
      def open
        available? or return false
        OrvelleHostWindow.open(title)
      end

      def close = available? && OrvelleHostWindow.close

      # Runs the GLib main context for about the given seconds, keeping the
      # interpreter's lock, so handlers may call back into Ruby.
      def pump(seconds = 0.0)
        available? or return 0
        OrvelleHostWindow.set_title(title) if OrvelleHostWindow.open? && OrvelleHostWindow.title != title
        OrvelleHostWindow.pump(Float(seconds))
      end
    end
  end

  def self.open_window = NativeWindow.open
  def self.pump(seconds = 0.0) = NativeWindow.pump(seconds)
end
