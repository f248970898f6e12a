// The forms a colour takes in POV-Ray 3.7: keywords and their modifiers,
// sRGB, dot access, the functions colour code uses, macros that declare.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "colors.inc"

#declare Veiled = color Red filter 0.5;
#declare Seen = rgb <0.2, 0.4, 0.6> transmit 0.3;
#declare Parts = color red 0.1 green 0.2 blue 0.3 filter 0.4 transmit 0.5;
#declare Again = color Parts green 0.9;
#declare Gamma = srgb <0.5, 0.25, 0.75>;
#declare GammaF = srgbf <0.5, 0.5, 0.5, 0.2>;
#declare Grey = rgb Orange.gray;
#declare Swapped = rgb <Orange.blue, Orange.green, Orange.red>;
#declare Picked = rgb select(-1, 0.1, 0.9);
#declare Worked = rgb <abs(-0.25), min(0.9, 0.4), max(0.1, sqrt(0.16))>;
#declare Curved = rgb <pow(0.5, 2.2), exp(-1), ln(2) / 2>;
#declare Wave = rgb <sin(pi / 6), cos(pi / 3), mod(7, 4) / 4>;
#declare Whole = rgb <int(2.7) / 4, floor(-0.5) + 1.5, ceil(0.2) / 2>;
#declare Turned = rgb vnormalize(<1, 2, 2>);
#declare Chosen = (0.3 < 0.5 & !(1 > 2) ? Blue : Yellow);
#declare Clock = rgb clock + 0.5;
#declare Darker = Coral * 0.5 + Clear * 0.25;

#macro Mixed(A, B, T)
  #local Share = 1 - T;   // a macro's own: never a colour on its own
  (A * Share + B * T)
#end
#macro DeclareTint(Name)
  #declare Tint = rgb <0.3, 0.3, 0.9> * Name;
#end
#declare Between = Mixed(Red, Blue, 0.25);
#declare Twice = Mixed(Mixed(White, Black, 0.5), Green, 0.5);
DeclareTint(0.5)
#local TopLocal = rgb <0.7, 0.6, 0.5>;
