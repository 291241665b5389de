# The modeller's Ruby API, as scripts and extensions inside it see it.

# The modeller's Ruby reads texts and names files in UTF-8 whatever the system's
# locale; in the C locale this interpreter would name them in ASCII, and a file
# name with an accented letter could not meet a name the add-on or the user gave.
Encoding.default_external = Encoding::UTF_8 unless Encoding.default_external == Encoding::UTF_8
require "geom"
require "sketchup/constants"
require "sketchup/entity"
require "sketchup/named_collection"
require "sketchup/undo_history"
require "sketchup/color"
require "sketchup/entities"
require "sketchup/drawingelement"
require "sketchup/face"
require "sketchup/component"
require "sketchup/image"
require "sketchup/material"
require "sketchup/layer"
require "sketchup/camera"
require "sketchup/pages"
require "sketchup/view"
require "sketchup/shadow_info"
require "sketchup/selection"
require "sketchup/model"
require "sketchup/model_file"
require "sketchup/texture_writer"
require "sketchup/application"
require "ui"
