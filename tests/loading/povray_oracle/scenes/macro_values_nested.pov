// A macro whose value is its parameter, called in another call's argument:
// the value the inner call gives is the outer call's argument, at any depth.
// An array assigned to another name is a copy of it.
#version 3.7;

#macro M(A) A #end
#macro Half(C) (C * 0.5) #end

#declare Twice = M(M(rgb <1, 0.5, 0.25>));
#declare Four = M(M(M(M(rgb <0.2, 0.4, 0.6>))));
#declare Mixed = Half(M(Half(rgb <0.8, 0.6, 0.4>)));
#declare Named = rgb <0.1, 0.2, 0.3>;
#declare Through = M(M(Named));

#declare Original = array[2] { rgb <0.9, 0.1, 0.1>, rgb <0.1, 0.9, 0.1> }
#declare Copy = Original;
#declare Copy[0] = rgb <0.3, 0.3, 0.9>;
#declare First = Original[0];
#declare CopyFirst = Copy[0];
