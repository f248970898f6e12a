// #declare of a name that is #local where it runs changes that local: in the
// running macro, in a macro that called it, in an include. A parameter given
// a value is the macro's own; one given by name is the caller's, whether it
// is set with #declare or #local.
#version 3.7;

#declare Outer = rgb <0.1, 0.2, 0.3>;
#macro SetsOwn()
  #local Outer = rgb 0.5;
  #declare Outer = Outer * 0.5;   // the macro's own Outer
  #declare SeenInside = Outer;
#end
SetsOwn()

#macro SetsCallers()
  #declare Caller = rgb <0.9, 0.1, 0.1>;
#end
#macro HasLocal()
  #local Caller = rgb 0;
  SetsCallers()
  #declare FromCaller = Caller;   // the local, changed by the macro it called
#end
HasLocal()
#ifdef (Caller) #declare CallerLeaked = rgb 1; #else #declare CallerStayed = rgb 0.25; #end

#macro Halves(X)
  #declare X = X * 0.5;           // the parameter, for the rest of the body
  #declare Halved = X;
#end
Halves(rgb 0.8)
#declare P6 = rgb <0.6, 0.4, 0.2>;
Halves(P6 + 0)
#declare P6Kept = P6;
#ifdef (X) #declare XLeaked = rgb 1; #else #declare XStayed = rgb 0.75; #end

#macro Raise(V)
  #local V = V + 0.25;            // the caller's V
#end
#declare Raised = rgb <0.1, 0.2, 0.3>;
Raise(Raised)
#macro Lower(V)
  #declare V = V - 0.05;
#end
Lower(Raised)

#include "declare_over_locals.inc"
#declare AfterInclude = IncludeGlobal;
#ifdef (IncludeLocal) #declare IncludeLeaked = rgb 1; #else #declare IncludeStayed = rgb 0.5; #end
