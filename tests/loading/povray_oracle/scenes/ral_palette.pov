// A RAL-style palette declared on the L*a*b* macros, as a user of a newer
// colors.inc writes one: every colour is POV-Ray's own to single precision.
// (The L*a*b* values are of the RAL kind, not the RAL register's.)
#version 3.7;
#include "lab_colours.inc"

#declare RAL_1000 = CLab2RGB_D65(<76.02, -0.37, 27.64>);
#declare RAL_1001 = CLab2RGB_D65(<78.05, 0.55, 59.0>);
#declare RAL_1002 = CLab2RGB_D65(<72.36, -8.37, 61.38>);
#declare RAL_1003 = CLab2RGB_D65(<76.18, -4.9, 62.06>);
#declare RAL_1004 = CLab2RGB_D50(<75.65, -5.92, 65.03>);
#declare RAL_1005 = CLab2RGB_D65(<84.65, -2.72, 56.82>);
#declare RAL_1006 = CLab2RGB_D65(<66.53, 6.29, 40.9>);
#declare RAL_1007 = CLab2RGB_D65(<72.97, -3.54, 44.73>);
#declare RAL_1011 = CLab2RGB_D50(<56.42, 4.53, 43.96>);
#declare RAL_1012 = CLab2RGB_D65(<50.81, 5.42, 26.27>);
#declare RAL_1013 = CLab2RGB_D65(<64.29, -1.67, 52.79>);
#declare RAL_1014 = CLab2RGB_D65(<64.17, -6.66, 52.43>);
#declare RAL_1015 = CLab2RGB_D65(<77.03, -4.67, 61.82>);
#declare RAL_1016 = CLab2RGB_D65(<68.53, -1.46, 54.79>);
#declare RAL_1017 = CLab2RGB_D65(<83.16, -2.93, 55.93>);
#declare RAL_1018 = CLab2RGB_D50(<55.87, -6.63, 31.41>);
#declare RAL_1019 = CLab2RGB_D65(<68.28, -8.58, 48.08>);
#declare RAL_1020 = CLab2RGB_D65(<70.19, -3.43, 56.59>);
#declare RAL_1021 = CLab2RGB_D65(<78.12, 0.18, 49.01>);
#declare RAL_1023 = CLab2RGB_D65(<81.03, -5.49, 64.95>);
#declare RAL_1024 = CLab2RGB_D65(<82.55, -1.87, 62.79>);
#declare RAL_2000 = CLab2RGB_D65(<59.62, 29.68, 49.02>);
#declare RAL_2001 = CLab2RGB_D65(<70.7, 29.14, 47.55>);
#declare RAL_2002 = CLab2RGB_D65(<69.71, 33.21, 47.49>);
#declare RAL_2003 = CLab2RGB_D65(<52.85, 12.74, 40.02>);
#declare RAL_2004 = CLab2RGB_D65(<43.93, 25.27, 29.25>);
#declare RAL_2008 = CLab2RGB_D65(<64.31, 31.46, 45.51>);
#declare RAL_2009 = CLab2RGB_D65(<68.94, 31.16, 56.6>);
#declare RAL_2010 = CLab2RGB_D65(<65.89, 22.62, 51.12>);
#declare RAL_2011 = CLab2RGB_D65(<52.78, 13.56, 39.97>);
#declare RAL_2012 = CLab2RGB_D50(<60.07, 19.69, 40.83>);
#declare RAL_3000 = CLab2RGB_D65(<43.33, 52.13, 12.96>);
#declare RAL_3001 = CLab2RGB_D65(<40.51, 25.45, 24.7>);
#declare RAL_3002 = CLab2RGB_D65(<50.71, 64.51, 20.56>);
#declare RAL_3003 = CLab2RGB_D65(<53.69, 62.12, 30.35>);
#declare RAL_3004 = CLab2RGB_D65(<51.67, 62.27, 19.2>);
#declare RAL_3005 = CLab2RGB_D65(<44.54, 29.42, 24.78>);
#declare RAL_3007 = CLab2RGB_D65(<50.44, 50.54, 16.42>);
#declare RAL_3009 = CLab2RGB_D65(<39.47, 41.12, 17.31>);
#declare RAL_3011 = CLab2RGB_D65(<47.87, 59.65, 22.53>);
#declare RAL_3012 = CLab2RGB_D65(<37.63, 41.25, 6.41>);
#declare RAL_4001 = CLab2RGB_D65(<51.94, 41.84, -25.12>);
#declare RAL_4002 = CLab2RGB_D65(<36.79, 43.44, -29.23>);
#declare RAL_4003 = CLab2RGB_D65(<47.98, 44.82, -26.84>);
#declare RAL_4004 = CLab2RGB_D65(<35.45, 38.54, -14.95>);
#declare RAL_4005 = CLab2RGB_D65(<51.71, 37.98, -24.67>);
#declare RAL_5000 = CLab2RGB_D65(<34.34, 10.29, -35.34>);
#declare RAL_5001 = CLab2RGB_D50(<51.55, 9.58, -43.7>);
#declare RAL_5002 = CLab2RGB_D65(<51.22, 15.03, -47.42>);
#declare RAL_5003 = CLab2RGB_D65(<51.13, 19.5, -52.67>);
#declare RAL_5004 = CLab2RGB_D65(<43.4, 11.21, -46.47>);
#declare RAL_5005 = CLab2RGB_D65(<49.89, 5.72, -42.84>);
#declare RAL_6000 = CLab2RGB_D65(<55.62, -32.73, 32.97>);
#declare RAL_6001 = CLab2RGB_D65(<67.57, -39.49, 25.26>);
#declare RAL_6002 = CLab2RGB_D50(<62.76, -43.79, 20.26>);
#declare RAL_6003 = CLab2RGB_D65(<38.62, -12.96, 1.94>);
#declare RAL_6004 = CLab2RGB_D65(<56.75, -25.81, 15.36>);
#declare RAL_6005 = CLab2RGB_D65(<50.74, -37.93, 24.1>);
#declare RAL_7000 = CLab2RGB_D65(<55.31, -12.12, 5.92>);
#declare RAL_7001 = CLab2RGB_D65(<51.98, 6.35, -8.92>);
#declare RAL_7002 = CLab2RGB_D65(<48.77, -3.82, -0.19>);
#declare RAL_7003 = CLab2RGB_D50(<59.15, 5.57, -5.47>);
#declare RAL_7004 = CLab2RGB_D65(<64.57, 4.18, -3.9>);
#declare RAL_7005 = CLab2RGB_D65(<59.61, 5.62, -4.06>);
#declare RAL_8000 = CLab2RGB_D65(<40.19, 7.75, 6.54>);
#declare RAL_8001 = CLab2RGB_D65(<28.46, 17.57, 7.48>);
#declare RAL_8002 = CLab2RGB_D65(<43.13, 23.2, 13.15>);
#declare RAL_8003 = CLab2RGB_D65(<47.17, 12.07, 32.9>);
#declare RAL_8004 = CLab2RGB_D50(<40.51, 22.64, 8.06>);
#declare RAL_9001 = CLab2RGB_D65(<67.57, -1.29, 0.77>);
#declare RAL_9002 = CLab2RGB_D65(<73.63, 5.14, -1.99>);
#declare RAL_9003 = CLab2RGB_D65(<78.42, -3.82, 1.24>);
#declare RAL_9004 = CLab2RGB_D65(<55.43, 2.79, -3.98>);
#declare RAL_9005 = CLab2RGB_D50(<61.87, 1.01, -0.65>);
#declare RAL_9010 = CLab2RGB_D65(<72.26, -4.06, 4.0>);
#declare RAL_9016 = CLab2RGB_D65(<45.34, 3.0, -9.1>);

// Back and forth: a colour to L*a*b* and again, and a lightness sweep.
#declare RAL_Lab = CRGB2Lab_D65(RAL_1000);
#declare RAL_1000_Again = CLab2RGB_D65(RAL_Lab);
#declare RAL_Greys = array[8];
#for (I, 1, 8)
  #declare RAL_Greys[I-1] = CLab2RGB_D65(<I*12, 0, 0>);
#end
#declare RAL_Dark = CLab2RGB_D65(<5, 0.5, -0.8>);  // on the straight part of the curve
