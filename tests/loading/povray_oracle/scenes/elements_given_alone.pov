// An array's element given alone to a macro (A[0], B[1][0], A[I]) is the
// caller's own, as a name alone is: what the macro assigns to it, the
// element holds. In parentheses or in a sum it is a value.
#version 3.7;

#declare A = array[2] { rgb 0.8, rgb 0.6 }
#declare B = array[2][2] { {rgb 0.1, rgb 0.2}, {rgb 0.3, rgb 0.4} }
#declare N = array[2] { array[2] {rgb 0.5, rgb 0.7}, array[1] {rgb 0.9} }
#macro M(P) #declare P = P * 0.5; #end
#macro L(P) #local P = P * 0.5; #end
M(A[0])
L(A[1])
M(B[1][0])
M(N[0][1])
#declare I = 1;
M(A[I])
M((A[0]))
M(A[0] + 0)
#macro U(P) #undef P #end
U(A[0])
#declare Last = A[0];
