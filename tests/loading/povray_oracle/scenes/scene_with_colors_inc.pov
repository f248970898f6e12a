// A scene as POV-Ray users write one: colors.inc, then colours of its own
// made from colors.inc's names.
#version 3.7;
#include "colors.inc"

#declare SkyTop = rgb <0.25, 0.45, 0.85>;
#declare Haze = SkyTop*0.5 + White*0.5;
#declare Dusk = Orange*0.3 + MidnightBlue*0.7;
#declare GlassTint = rgbf <0.9, 0.95, 1.0, 0.8>;
#declare Shade = Haze - <0.1, 0.1, 0.1>;

camera { location <0, 1, -4> look_at 0 }
light_source { <5, 10, -5> color White }
sphere { 0, 1 pigment { color Haze } }
plane { y, -1 texture { pigment { checker color Dusk color GlassTint } } }
