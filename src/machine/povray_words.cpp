// The list is POV-Ray 3.7's own answer: each word of its include files and
// sample scenes that povray refuses after #declare
// (tools/povray-reserved-words.py).
#include "machine/povray_words.hpp"

#include <string>

namespace tintdeck {
namespace {

// Each word with a blank after it, and one before the first: one string,
// which the page carries in fewer bytes than a table.
constexpr std::string_view kReservedWords =
    " "
    "aa_level aa_threshold abs absorption accuracy acos adaptive adc_bailout agate "
    "agate_turb all all_intersections alpha altitude always_sample ambient ambient_light "
    "angle aperture arc_angle area_light array asc ascii asin assumed_gamma atan atan2 "
    "autostop average b_spline background bezier_spline bicubic_patch black_hole blob "
    "blue blur_samples bounded_by box boxed bozo break brick brick_size brightness "
    "brilliance bump_map bump_size bumps camera case caustics ceil cells charset checker "
    "chr circular clipped_by clock clock_on collect color color_map colour colour_map "
    "component concat cone confidence conic_sweep conserve_energy contained_by control0 "
    "control1 coords cos count crackle crand cube cubic cubic_spline cylinder "
    "cylindrical debug declare default defined degrees density density_file density_map "
    "dents deprecated df3 difference diffuse dimension_size dimensions direction disc "
    "dispersion dist_exp distance div double_illuminate eccentricity else emission end "
    "error error_bound evaluate exp expand_thresholds exponent exterior extinction "
    "face_indices facets fade_color fade_distance fade_power falloff falloff_angle false "
    "fclose file_exists filter finish fisheye flatness flip floor focal_point fog "
    "fog_alt fog_offset fog_type fopen for form frequency fresnel function gamma gather "
    "gif global_lights global_settings gradient granite gray gray_threshold green "
    "height_field hexagon hf_gray_16 hollow hypercomplex if ifdef iff ifndef image_map "
    "image_pattern include inside inside_vector int interior interior_texture internal "
    "interpolate intersection intervals inverse ior irid irid_wavelength isosurface "
    "jitter jpeg julia julia_fractal lambda lathe leopard light_group light_source "
    "linear_spline linear_sweep ln load_file local location log look_at looks_like "
    "low_error_factor macro magnet mandel map_type marble material material_map matrix "
    "max max_extent max_gradient max_intersections max_iteration max_sample max_trace "
    "max_trace_level media media_attenuation media_interaction merge mesh mesh2 "
    "mesh_camera metallic method metric min min_extent minimum_reuse mm_per_unit mod "
    "mortar natural_spline nearest_count no no_image no_radiosity no_reflection "
    "no_shadow noise_generator normal normal_indices normal_map normal_vectors now "
    "number_of_sides number_of_tiles number_of_waves object octaves off offset omega "
    "omnimax on once onion open orient orientation orthographic ovus panoramic parallel "
    "parametric pass_through pattern pavement perspective pgm phase phong phong_size "
    "photons pi pigment pigment_map pigment_pattern planar plane png point_at poly "
    "poly_wave polygon polynomial pot pow ppm precision precompute pretrace_end "
    "pretrace_start prism projected_through quadratic_spline quadric quartic quaternion "
    "quick_color quick_colour quilted radial radians radiosity radius rainbow ramp_wave "
    "rand range ratio read recursion_limit red reflection refraction render repeat rgb "
    "rgbf rgbft rgbt right ripples rotate roughness samples save_file scale scallop_wave "
    "scattering seed select shadowless sin sine_wave size sky sky_sphere slope slope_map "
    "smooth smooth_triangle solid sor spacing specular sphere sphere_sweep spherical "
    "spiral1 spiral2 spline spotlight spotted sqr sqrt square steps str strcmp strength "
    "strlen strlwr strupr sturm substr subsurface sum superellipsoid switch sys t tan "
    "target text texture texture_list texture_map tga thickness threshold tiff tightness "
    "tile2 tiles tiling tolerance torus trace transform translate translucency transmit "
    "triangle triangle_wave triangular true ttf turb_depth turbulence type u u_steps "
    "uint16be uint8 ultra_wide_angle undef union up use_index utf8 uv_indices uv_mapping "
    "uv_vectors v v_steps val variance vaxis_rotate vcross vdot version vertex_vectors "
    "vlength vnormalize vrotate vstr vturbulence warning warp water_level waves while "
    "width wood wrinkles write x xyz y yes z ";

}  // namespace

bool IsPovrayReservedWord(std::string_view word) {
  if (word.empty() || word.find(' ') != std::string_view::npos) return false;
  return kReservedWords.find(" " + std::string(word) + " ") != std::string_view::npos;
}

}  // namespace tintdeck
