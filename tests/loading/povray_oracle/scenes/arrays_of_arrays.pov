// Arrays whose elements are arrays, as 3.7 reads them, and #ifdef and
// #ifndef of an element. Copies are copies: changing one leaves the other.
#version 3.7;

#declare Rows = array[2] { array[2] { rgb 0.1, rgb 0.2 }, array[3] { rgb 0.3, rgb 0.4, rgb 0.5 } }
#declare Picked = Rows[1][2];
#declare Row = Rows[0];
#declare Row[1] = rgb <0.9, 0.8, 0.7>;
#declare Unchanged = Rows[0][1];
#declare Changed = Row[1];
#declare Sparse = array[3];
#declare Sparse[1] = rgb <0.6, 0.5, 0.4>;
#ifdef (Sparse[1]) #declare SetOne = Sparse[1]; #end
#ifdef (Sparse[0]) #declare Wrong = rgb 1; #else #declare UnsetZero = rgb 0.2; #end
#ifndef (Sparse[2]) #declare UnsetTwo = rgb 0.3; #end
#declare Which = 1;
#ifdef (Sparse[Which * 1]) #declare ByExpression = rgb 0.7; #end
#declare Grid = array[2][2] { { rgb 1, rgb 0.5 }, { rgb 0.25, rgb 0.125 } }
#ifdef (Grid[1][0]) #declare GridSet = Grid[1][0] * 2; #end
#declare Later = array[2];
#declare Later[0] = array[2] { rgb 0.15, rgb 0.35 }
#declare FromLater = Later[0][1] + Rows[1][0];
#macro Made(N) array[N] #end
#declare Three = Made(3);
#declare Three[2] = rgb dimension_size(Rows[1], 1) / 4;
#declare Sized = Three[2];
