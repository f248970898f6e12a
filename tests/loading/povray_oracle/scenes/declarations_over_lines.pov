// Declarations written over several lines, with comments inside them, as
// hand-made scenes have them.
#version 3.7;

#declare Sand =
  rgb <0.86,   // red
       0.78,   /* green, /* nested */ still the comment */
       0.55>;
#declare Sea = color
  red 0.05
  green 0.32
  blue 0.55;
#declare Foam
  = rgbt <0.95, 0.97, 1.0,
          0.25>;
#declare Mixed = (Sand + Sea)
                 / 2;
#declare Wet = Sand * 0.6
             + Sea * 0.2; #declare Dry = Sand * 1.1;
#declare Veil = rgbft <0.1, 0.2, 0.3, 0.4, 0.5>;
#declare Filtered = rgb <0.1, 0.2, 0.3, 0.4>;
#declare HalfVeil = rgb Veil * 0.5;
#declare Depth = 0.75;         // a float: no colour
#declare Offset = <1, 2, 3>;   // a vector: no colour
#declare Quad = <1, 2, 3, 4>;  // four terms: still no colour
#declare Five = <0.1, 0.2, 0.3, 0.4, 0.5>;  // five terms are a colour
#declare Deep = Sea * Depth;
#declare Label = "Sea";
#declare Beach = texture {
  pigment { color Sand }
  finish { ambient 0.1 }
}
