// Palettes held in arrays: declared whole, assigned element by element, and
// in two dimensions.
#version 3.7;
#include "colors.inc"

#declare Warm = array[4] { Red, Orange, rgb <1, 0.85, 0.2>, Firebrick * 0.8 }
#declare Chosen = array[3];
#declare Chosen[0] = Warm[2] * 0.5;
#declare Chosen[2] = rgbf <0.2, 0.4, 0.6, 0.3>;
#declare Grid = array[2][3] {
  { rgb 0.1, rgb 0.2, rgb 0.3 },
  { White, Black, Gray50 }
}
#declare Weights = array[3] { 0.25, 0.5, 0.25 }   // floats: no colours
#declare Blend = Warm[0] * Weights[0] + Warm[1] * Weights[1] + Warm[3] * Weights[2];
#declare Count = dimension_size(Warm, 1);
