// A city as scenes place one: blocks of buildings in nested loops, each
// building's height, storeys, colour and roof drawn with rand(), a few
// landmarks remembered as colours. The loops end by their own conditions.
#version 3.7;
#include "colors.inc"
camera { location <0, 60, -120> look_at <0, 0, 0> }
light_source { <200, 400, -300> color White }
#declare Rnd = seed(2027);
#declare Facades = array[5] {Gray60, Tan, Sienna, rgb <0.75, 0.7, 0.6>, Wheat * 0.9}
#macro Building(X, Z)
  #local Height = 4 + rand(Rnd) * 30;
  #local Storeys = int(Height / 3);
  #local Facade = Facades[int(rand(Rnd) * 5)] * (0.7 + 0.3 * rand(Rnd));
  box { <X, 0, Z>, <X + 3, Height, Z + 3> pigment { color Facade } }
  #local S = 0;
  #while (S < Storeys)
    box { <X - 0.05, S * 3 + 1, Z - 0.05>, <X + 3.05, S * 3 + 2, Z + 3.05>
          pigment { color Facade * 0.6 } }
    #local S = S + 1;
  #end
  #if (rand(Rnd) > 0.85)
    cone { <X + 1.5, Height, Z + 1.5>, 1.5, <X + 1.5, Height + 3, Z + 1.5>, 0
           pigment { color Firebrick } }
  #end
  #declare Last_Facade = Facade;
#end
#declare Tallest = 0;
#declare BX = -60;
#while (BX < 60)
  #declare BZ = -60;
  #while (BZ < 60)
    #if (rand(Rnd) < 0.1)
      // a park
      cylinder { <BX + 2, 0, BZ + 2>, <BX + 2, 0.1, BZ + 2>, 2 pigment { color ForestGreen } }
    #else
      Building(BX, BZ)
    #end
    #declare BZ = BZ + 4;
  #end
  #declare Landmark = rgb <rand(Rnd), rand(Rnd), rand(Rnd)> * 0.8;
  #declare BX = BX + 4;
#end
#declare Street = Gray20 * (1 + rand(Rnd));
