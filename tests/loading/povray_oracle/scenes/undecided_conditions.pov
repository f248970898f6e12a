// Conditions the viewer cannot work out (they need an object's shape) pass
// their construct over whole: no branch runs, a loop ends, and what follows
// reads on. Each name a passed construct declares is declared again after
// it, so that POV-Ray's last colour is the one shown.
#version 3.7;
#declare Ball = sphere { 0, 1.5 }
#declare Shade = rgb 0.1;
#if (inside(Ball, <0, 0, 0>)) #declare Shade = rgb 0.5; #else #declare Shade = rgb 0.25; #end
#declare Shade = rgb 0.3;
#declare I = 0;
#while (I < 3 & inside(Ball, <I, 0, 0>))
  #declare Round = rgb I / 10;
  #declare I = I + 1;
#end
#declare Round = rgb 0.7;
#switch (inside(Ball, 0))
  #case (1) #declare Case = rgb 1; #break
  #else #declare Case = rgb 0;
#end
#switch (2)
  #case (inside(Ball, 0) + 1) #declare Case = rgb 0.9; #break
  #else #declare Case = rgb 0.2;
#end
#declare Case = rgb 0.6;
#for (J, 0, max_extent(Ball).x + 3) #declare Counted = rgb J / 10; #end
#declare Counted = rgb 0.8;
#if (0) #declare Chain = rgb 0.1; #elseif (inside(Ball, 0)) #declare Chain = rgb 1; #else #declare Chain = rgb 0.5; #end
#declare Chain = rgb 0.45;
#macro Holds(P) inside(Ball, P) #end
#if (Holds(<0, 0, 0>)) #declare Held = rgb 1; #else #declare Held = rgb 0.5; #end
#declare Held = rgb 0.55;
// Inside a loop the condition is passed over on every round; the loop's
// own condition still ends it.
#declare K = 0;
#while (K < 5)
  #if (trace(Ball, <0, 0, -5>, z).z < 0) #declare Traced = rgb 1; #end
  #if (vlength(vturbulence(2, 0.5, 6, <K, 0, 0>)) > 10) #declare Traced = rgb 0.95; #end
  #declare K = K + 1;
  #declare Round_K = rgb K / 10;
#end
#declare Traced = rgb 0.35;
#declare Last = rgb 0.9;
