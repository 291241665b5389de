/*
 * Three X-macro lists name every entry once, and each list is expanded twice. Inside
 * RubyDictionary, an expansion declares one field per entry with a 0 or Qnil initial value. In
 * Fill, an expansion looks that entry up. The first argument becomes the field's suffix and the
 * second is the Ruby text, so one added list line gives both a field and its lookup. Instance
 * makes the single object on first use and calls Fill. Fill reads the host version, interns each
 * method name, evaluates and pins each object, and converts each integer constant.
 */
#pragma once
// The process-wide table of Ruby method identifiers, host classes and constants,
// looked up once. Entries are named after the Ruby name they hold: `id_set_attribute`,
// `cls_Sketchup_ComponentInstance`; "?" reads "_p", "!" "_bang", a trailing "=" "_set",
// and "[]", "[]=", "*" read "aref", "aset", "mul".

#include "reference_data.h"

#include <ruby.h>

#include <string>

// clang-format off
#define ORVELLE_RUBY_METHOD_IDS(X) \
    X(to_f, "to_f") \
    X(to_m, "to_m") \
    X(to_a, "to_a") \
    X(to_s, "to_s") \
    X(aref, "[]") \
    X(aset, "[]=") \
    X(count, "count") \
    X(length, "length") \
    X(mul, "*") \
    X(name, "name") \
    X(name_set, "name=") \
    X(new, "new") \
    X(class, "class") \
    X(set, "set") \
    X(deleted_p, "deleted?") \
    X(entityID, "entityID") \
    X(parent, "parent") \
    X(count_instances, "count_instances") \
    X(valid_p, "valid?") \
    X(transform, "transform") \
    X(transformation, "transformation") \
    X(transform_bang, "transform!") \
    X(copy_bang, "copy!") \
    X(model, "model") \
    X(entities, "entities") \
    X(definition, "definition") \
    X(definition_set, "definition=") \
    X(behavior, "behavior") \
    X(instances, "instances") \
    X(materials, "materials") \
    X(selection, "selection") \
    X(shadow_info, "shadow_info") \
    X(definitions, "definitions") \
    X(pages, "pages") \
    X(layers, "layers") \
    X(layer, "layer") \
    X(visible_p, "visible?") \
    X(material, "material") \
    X(material_set, "material=") \
    X(back_material, "back_material") \
    X(back_material_set, "back_material=") \
    X(get_UVHelper, "get_UVHelper") \
    X(texture, "texture") \
    X(texture_set, "texture=") \
    X(filename, "filename") \
    X(load, "load") \
    X(write, "write") \
    X(mesh, "mesh") \
    X(xaxis, "xaxis") \
    X(yaxis, "yaxis") \
    X(zaxis, "zaxis") \
    X(vector_to, "vector_to") \
    X(offset, "offset") \
    X(normalize, "normalize") \
    X(cross, "cross") \
    X(reverse, "reverse") \
    X(dot, "dot") \
    X(clear_bang, "clear!") \
    X(add_circle, "add_circle") \
    X(add_face, "add_face") \
    X(add_line, "add_line") \
    X(add_cpoint, "add_cpoint") \
    X(color_set, "color=") \
    X(alpha_set, "alpha=") \
    X(start, "start") \
    X(position, "position") \
    X(rotation, "rotation") \
    X(add_group, "add_group") \
    X(active_entities, "active_entities") \
    X(erase_entities, "erase_entities") \
    X(soft_set, "soft=") \
    X(add, "add") \
    X(count_points, "count_points") \
    X(count_polygons, "count_polygons") \
    X(point_at, "point_at") \
    X(normal_at, "normal_at") \
    X(polygon_at, "polygon_at") \
    X(uv_at, "uv_at") \
    X(get_front_UVQ, "get_front_UVQ") \
    X(get_back_UVQ, "get_back_UVQ") \
    X(points, "points") \
    X(polygons, "polygons") \
    X(normals, "normals") \
    X(uvs, "uvs") \
    X(edges, "edges") \
    X(vertices, "vertices") \
    X(line, "line") \
    X(plane, "plane") \
    X(faces, "faces") \
    X(get_attribute, "get_attribute") \
    X(set_attribute, "set_attribute") \
    X(delete_attribute, "delete_attribute") \
    X(single_object_p, "single_object?") \
    X(first, "first") \
    X(origin, "origin") \
    X(normal, "normal") \
    X(zrotation, "zrotation") \
    X(path, "path") \
    X(camera, "camera") \
    X(active_view, "active_view") \
    X(write_image, "write_image") \
    X(perspective_p, "perspective?") \
    X(perspective_set, "perspective=") \
    X(focal_length, "focal_length") \
    X(focal_length_set, "focal_length=") \
    X(image_width, "image_width") \
    X(image_width_set, "image_width=") \
    X(target, "target") \
    X(always_face_camera_set, "always_face_camera=") \
    X(eye, "eye") \
    X(up, "up") \
    X(vpwidth, "vpwidth") \
    X(vpheight, "vpheight") \
    X(direction, "direction") \
    X(tooltip, "tooltip") \
    X(tooltip_set, "tooltip=") \
    X(height, "height") \
    X(width, "width") \
    X(size_set, "size=") \
    X(color, "color") \
    X(red, "red") \
    X(green, "green") \
    X(blue, "blue") \
    X(alpha, "alpha") \
    X(show_frame_at, "show_frame_at") \
    X(nextFrame, "nextFrame") \
    X(pick, "pick") \
    X(face, "face") \
    X(draw, "draw") \
    X(invalidate, "invalidate") \
    X(to_component, "to_component") \
    X(transformation_set, "transformation=") \
    X(layer_set, "layer=") \
    X(lock_inference, "lock_inference") \
    X(inference_locked_p, "inference_locked?") \
    X(screen_coords, "screen_coords") \
    X(draw_points, "draw_points") \
    X(draw_line, "draw_line") \
    X(set_color_from_line, "set_color_from_line") \
    X(line_stipple_set, "line_stipple=") \
    X(line_width_set, "line_width=") \
    X(distance, "distance") \
    X(pickray, "pickray") \
    X(raytest, "raytest") \
    X(to_l, "to_l") \
    X(draw_text, "draw_text") \
    X(get_plane, "get_plane") \
    X(set_cursor, "set_cursor") \
    X(create_cursor, "create_cursor") \
    X(messagebox, "messagebox") \
    X(find_support_file, "find_support_file") \
    X(set_status_text, "set_status_text") \
    X(create_texture_writer, "create_texture_writer") \
    X(const_defined_p, "const_defined?") \
    X(start_operation, "start_operation") \
    X(commit_operation, "commit_operation") \
    X(abort_operation, "abort_operation") \
    X(attribute_dictionaries, "attribute_dictionaries") \
    X(attribute_dictionary, "attribute_dictionary") \
    X(delete_key, "delete_key") \
    X(delete, "delete") \
    X(select_tool, "select_tool") \
    X(active_model, "active_model") \
    X(add_observer, "add_observer") \
    X(version, "version") \
    X(puts, "puts") \
    X(call, "call") \
    X(menu, "menu") \
    X(add_item, "add_item") \
    X(add_submenu, "add_submenu") \
    X(add_separator, "add_separator") \
    X(add_context_menu_handler, "add_context_menu_handler") \
    X(large_icon_set, "large_icon=") \
    X(small_icon_set, "small_icon=") \
    X(status_bar_text_set, "status_bar_text=") \
    X(get_last_state, "get_last_state") \
    X(show, "show") \
    X(restore, "restore") \
    X(height_set, "height=") \
    X(utc, "utc") \
    X(hour, "hour") \
    X(min, "min") \
    X(sec, "sec") \
    X(day, "day") \
    X(month, "month") \
    X(year, "year") \
    X(isdst, "isdst") \
    X(x, "x") \
    X(y, "y") \
    X(z, "z") \
    X(clear, "clear") \
    X(slideshow_time, "slideshow_time") \
    X(animation_set, "animation=") \
    X(stop, "stop") \
    X(resetSimulation, "resetSimulation") \
    X(rewind, "rewind") \
    X(special_pause_reset, "special_pause_reset")

// Each text is evaluated by RubyEval as a Ruby expression, not looked up as a bare name. If an
// entry cannot be evaluated, Fill raises and Instance publishes no table. Every entry gets a cls_
// field, whatever kind of object its text yields.
#define ORVELLE_RUBY_OBJECTS(X) \
    X(Sketchup_Group, "Sketchup::Group") \
    X(Sketchup_ComponentInstance, "Sketchup::ComponentInstance") \
    X(Sketchup_ComponentDefinition, "Sketchup::ComponentDefinition") \
    X(Sketchup_Face, "Sketchup::Face") \
    X(Geom_Point3d, "Geom::Point3d") \
    X(Geom_Vector3d, "Geom::Vector3d") \
    X(Geom_Transformation, "Geom::Transformation") \
    X(Sketchup_Color, "Sketchup::Color") \
    X(Sketchup_Image, "Sketchup::Image") \
    X(Sketchup_InputPoint, "Sketchup::InputPoint") \
    X(Sketchup_SectionPlane, "Sketchup::SectionPlane") \
    X(Sketchup_Model, "Sketchup::Model") \
    X(Sketchup_Selection, "Sketchup::Selection") \
    X(Sketchup_DefinitionList, "Sketchup::DefinitionList") \
    X(Sketchup_Edge, "Sketchup::Edge") \
    X(Sketchup_Entities, "Sketchup::Entities") \
    X(Sketchup_Material, "Sketchup::Material") \
    X(Geom_BoundingBox, "Geom::BoundingBox") \
    X(UI, "UI") \
    X(Sketchup, "Sketchup") \
    X(Object, "Object") \
    X(ORIGIN, "ORIGIN") \
    X(X_AXIS, "X_AXIS") \
    X(Y_AXIS, "Y_AXIS") \
    X(Z_AXIS, "Z_AXIS")

// Each text is evaluated and passed through ValueToInt, so each constant must come out as an int
// or Fill throws. These fields carry the bare constant name with no prefix.
#define ORVELLE_RUBY_INTEGERS(X) \
    X(CONSTRAIN_MODIFIER_MASK, "CONSTRAIN_MODIFIER_MASK") \
    X(COPY_MODIFIER_MASK, "COPY_MODIFIER_MASK") \
    X(ALT_MODIFIER_MASK, "ALT_MODIFIER_MASK") \
    X(CONSTRAIN_MODIFIER_KEY, "CONSTRAIN_MODIFIER_KEY") \
    X(COPY_MODIFIER_KEY, "COPY_MODIFIER_KEY") \
    X(ALT_MODIFIER_KEY, "ALT_MODIFIER_KEY")
// clang-format on

namespace orvelle::ruby {

// Instance holds the object through reference_pointer, which is why it derives from
// reference_data. Fill runs before Instance publishes the pointer, so a caller never receives a
// table whose fields still hold their initial 0 and Qnil.
class RubyDictionary : public reference_data {
public:
    // The table, filled on the first call; Ruby errors while filling it propagate.
    static RubyDictionary* Instance();

    // Leading integer of a host version text; 6 when it has none.
    static int MajorVersionOf(const std::string& versionText);

    // The host version as text, set first in Fill from the string form of the host's version.
    std::string version;
    // Six is also what MajorVersionOf answers for text without a leading integer. Example: a text
    // starting "21." gives 21, and "beta" gives 6.
    int majorVersion = 6;

// Example: X(deleted_p, "deleted?") yields the field id_deleted_p = 0 here and id_deleted_p =
// RubyIntern("deleted?") in Fill. The id_ prefix is what lets the entries new, class and delete
// stand as fields, since those bare words are C++ keywords.
#define ORVELLE_DECLARE_ID(name, text) ID id_##name = 0;
    ORVELLE_RUBY_METHOD_IDS(ORVELLE_DECLARE_ID)
#undef ORVELLE_DECLARE_ID
#define ORVELLE_DECLARE_OBJECT(name, text) VALUE cls_##name = Qnil;
    ORVELLE_RUBY_OBJECTS(ORVELLE_DECLARE_OBJECT)
#undef ORVELLE_DECLARE_OBJECT
#define ORVELLE_DECLARE_INT(name, text) int name = 0;
    ORVELLE_RUBY_INTEGERS(ORVELLE_DECLARE_INT)
#undef ORVELLE_DECLARE_INT

private:
    // Private so that objects come only from Instance, which fills the table before handing it
    // out.
    RubyDictionary() = default;
    // Pins every evaluated object with rb_gc_register_mark_object, which has no undo, so it runs
    // once per object. A Ruby error stops it part way and propagates as RubyError.
    void Fill();
};

} // namespace orvelle::ruby
