// A scene that includes a palette beside it, twice (the second time is
// passed over by the palette's own guard), and undoes one of its names.
#version 3.7;
#include "beside_palette.inc"
#include "beside_palette.inc"

#declare Accent = Beside_Light * 0.5 + Beside_Ramp[1] * 0.5;
#undef Beside_Dark
#ifdef (Beside_Dark)
  #declare Never = rgb 1;
#end
#ifdef (Beside_Ramp[2])
  #declare LastStep = Beside_Ramp[2];
#end
