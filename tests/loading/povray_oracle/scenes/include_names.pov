// #include "name" without an extension finds name.inc, as POV-Ray does.
#version 3.7;
#include "beside_palette"
#declare AfterShortName = rgb 0.5;
