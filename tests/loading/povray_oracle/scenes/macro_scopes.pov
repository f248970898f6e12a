// Macros as POV-Ray runs them: a parameter named by an identifier is the
// caller's own, its array's elements too; a #local hides a global of the same
// name for the macro only, and macros call macros.
#version 3.7;

#declare Shade = rgb <0.2, 0.3, 0.4>;
#declare Kept = rgb <0.9, 0.8, 0.7>;

#declare Steps = array[2] { rgb 0.1, rgb 0.2 }

#macro Lighten(C, By)
  #declare C = C + By;   // the caller's identifier changes
#end
#macro Brighten(A)
  #declare A[1] = A[1] * 2;
#end
#macro Hidden()
  #local Kept = rgb 0;   // the macro's own Kept; the global one stays
  Kept + 0.25
#end
#macro Twice(C) (C * 2) #end
#macro Quarter(C)
  #local Doubled = Twice(Twice(C));
  Doubled / 16
#end

Lighten(Shade, 0.1)
Brighten(Steps)
#declare Dimmed = Hidden();
#declare Fourth = Quarter(rgb <0.4, 0.8, 1.2>);
#declare Doubled = Twice(rgb 0.2);
#declare Veiled = color Doubled filter 0.3;
#declare Crossed = rgb vcross(<1, 0, 0>, <0, 0, 0.5>) + vlength(<0.3, 0.4, 0>) * 0.1;
#declare Dotted = rgb vdot(<0.1, 0.2, 0.3>, <1, 1, 1>);
#for (Step, 3, 1, -1)
  #declare Countdown = rgb Step / 4;
#end
#switch (0.35)
  #range (0, 0.3) #declare Band = rgb <1, 0, 0>; #break
  #range (0.3, 0.6) #declare Band = rgb <0, 1, 0>; #break
  #else #declare Band = rgb <0, 0, 1>;
#end
