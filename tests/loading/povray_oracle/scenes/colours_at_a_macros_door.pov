// A colour given to a macro is held in single precision before the body
// uses it; a float or a vector of fewer than five terms keeps its double.
#version 3.7;

#macro Triple(P) (P * 3) #end
#declare Single = array[40];
#declare Doubles = array[40];
#declare Vectors = array[40];
#for (I, 0, 39)
  #local X = 0.012345 + I * 0.0080017;
  #declare Single[I] = Triple(<X, X / 3, X / 7, X / 5, X / 9>);
  #declare Doubles[I] = rgb Triple(X);
  #declare Vectors[I] = rgb Triple(<X, X / 3, X / 7>);
#end
#declare A1 = Triple(<0.279653, 0, 0, 0, 0>);
#declare A2 = Triple(rgb <0.279653, 0.1, 0.2>);
#declare Given = <0.279653, 0.1, 0.2, 0.3, 0.1>;
#declare A3 = Triple(Given + 0);
