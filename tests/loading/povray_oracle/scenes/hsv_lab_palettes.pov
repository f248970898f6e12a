// Palettes made by colors.inc's macros (hue, HSL, HSV) and by a Lab macro
// of the scene's own, as a scene builds a palette from perceptual values.
#version 3.7;
#include "colors.inc"

#declare Hue30 = CH2RGB(30);            // three terms: a vector, no colour
#declare Hue30Colour = rgb CH2RGB(30);
#declare Hsv1 = CHSV2RGB(<0, 1, 1, 0, 0>);
#declare Hsv2 = CHSV2RGB(<120, 0.5, 0.8, 0, 0>);
#declare Hsv3 = CHSV2RGB(<215, 0.35, 0.9, 0.1, 0.2>);
#declare Hsl1 = CHSL2RGB(<45, 0.8, 0.3, 0, 0>);
#declare Hsl2 = CHSL2RGB(<300, 0.4, 0.75, 0, 0>);
#declare BackToHsv = CRGB2HSV(Hsv2);

// CIE Lab under D65 to linear RGB (sRGB primaries).
#macro Lab2RGB_D65(Lab)
  #local L = Lab.x;
  #local A = Lab.y;
  #local B = Lab.z;
  #local FY = (L + 16) / 116;
  #local FX = FY + A / 500;
  #local FZ = FY - B / 200;
  #local E = 6 / 29;
  #local X = 0.95047 * (FX > E ? pow(FX, 3) : 3 * E * E * (FX - 4 / 29));
  #local Y = 1.00000 * (FY > E ? pow(FY, 3) : 3 * E * E * (FY - 4 / 29));
  #local Z = 1.08883 * (FZ > E ? pow(FZ, 3) : 3 * E * E * (FZ - 4 / 29));
  rgb < 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
       -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
        0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z>
#end

#declare Lab_Sand = Lab2RGB_D65(<76.02, -0.37, 27.64>);
#declare Lab_Moss = Lab2RGB_D65(<52.5, -22.1, 30.4>);
#declare Lab_Plum = Lab2RGB_D65(<35.0, 28.0, -18.5>);
#declare Lab_Dark = Lab2RGB_D65(<3.0, 1.0, -1.0>);
