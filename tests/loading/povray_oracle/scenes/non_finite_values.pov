// A division by zero is only a warning in POV-Ray, which goes on with
// infinity (0/0 and -1/0 too); a colour that ends up infinite or no number
// is invalid. Comparisons of colours with floats go term by term.
#version 3.7;

#declare Either = rgb (1 | (1/0));
#declare Infinite = rgb <1, 0, 0> / 0;
#declare NotANumber = rgb (1/0) * 0;
#declare Huge = 1 / 0;
#declare Clamped = rgb min(Huge, 1) * 0.5;
#declare Negative = -1 / 0;
#declare Same = rgb (Negative = Huge);
#declare Filtered = rgbf <0.5, 0.5, 0.5, 1 / 0>;
#declare NoRemainder = rgb mod(1, 0);
#declare Quotient = rgb (div(1, 0) < 0);
#declare C0 = rgb <0.1, 0.6, 0.3>;
#declare P = rgb <0.5, 0.2, 0.9>;
#declare Above = (C0 > P.red);
#declare Below = (P.green < C0);
#declare Both = ((C0 >= 0.3) & (P <= 0.5));
#macro Pick(C, Q) #if (Q.red > C.green) #local R = Q; #else #local R = C; #end R #end
#declare Picked = Pick(C0, P);
#declare Leaning = rgb <acos(2), asin(2) / 2, 0.5>;
