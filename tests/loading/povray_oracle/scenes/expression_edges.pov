// Arithmetic as POV-Ray promotes and orders it: floats spread over every
// term, shorter vectors padded, comparisons term by term, dot access on a
// literal, and a colour's single-precision terms read back into doubles.
#version 3.7;

#declare Spread = rgb 0.5 + <0.1, 0.2, 0.3>;
#declare Full = rgbft <0.3, 0.3, 0.3, 0.3, 0.3>;
#declare Padded = <0.1, 0.2> + Full;
#declare Masked = rgb (<0.2, 0.5, 0.8> < 0.4);
#declare Either = rgb (<0, 1, 0> | <0, 0, 1>);
#declare Both = rgb (<1, 1, 0> & <0, 1, 1>);
#declare Picked = rgb <0.7, 0.2, 0.9>.y;
#declare Ordered = rgb 1 - 0.25 * 2 + 0.125 / 0.5;
#declare Negated = rgb -<-0.5, -0.25, -0.125>;
#declare Third = rgb 1 / 3;
#declare ThirdAgain = Third * 3 - <0, 0.5, 0>;   // Third's terms as single precision
#declare Divided = rgbt <1, 1, 1, 0.5> / <2, 4, 8, 1, 1>;
#declare Tenths = rgb <0.1, 0.2, 0.3> * 7 / 7;
#declare Level = 0.6;
#declare FromFloat = rgb <Level.x, Level.red, Level.u>;   // a float is one term
