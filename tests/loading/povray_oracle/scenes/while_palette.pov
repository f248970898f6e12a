// Palettes made by loops: a ramp the loop declares again and again, array
// elements it fills, and #for.
#version 3.7;

#declare Steps = 6;
#declare Ramp = array[Steps];
#declare I = 0;
#while (I < Steps)
  #declare Ramp[I] = rgb <I / (Steps - 1), 0.5 * I / Steps, 1 - I / (Steps - 1)>;
  #declare Last = Ramp[I] * 0.9;   // declared again each time round
  #declare I = I + 1;
#end
#for (J, 1, 4)
  #declare Shade = rgb J / 5;
#end
#declare Pale = array[3];
#for (K, 0, 2, 2)
  #declare Pale[K] = rgbt <1, 1, 1, K / 4>;
#end
