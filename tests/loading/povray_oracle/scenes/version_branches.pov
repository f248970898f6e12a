// Colours chosen by the version and by switches, as scenes written for
// several versions of POV-Ray choose them.
#version 3.7;

#if (version >= 3.7)
  #declare Paper = rgb <0.96, 0.94, 0.88>;
#else
  #declare Paper = rgb <1, 1, 1>;
  #declare OldOnly = rgb <0.5, 0.5, 0.5>;
#end
#if (version < 3.5)
  #declare Ancient = rgb 0;
#elseif (version < 3.7)
  #declare Middle = rgb 0.5;
#else
  #declare Modern = rgb <0.2, 0.6, 0.9>;
#end
#ifdef (Paper)
  #declare Ink = Paper * 0.1;
#end
#ifndef (Undeclared_Colour)
  #declare Fallback = rgbt <0.3, 0.3, 0.3, 0.5>;
#end
#declare Mood = 2;
#switch (Mood)
  #case (1)
    #declare Tone = rgb <1, 0, 0>;
  #break
  #range (2, 3)
    #declare Tone = rgb <0, 1, 0>;
  #break
  #else
    #declare Tone = rgb <0, 0, 1>;
#end
#declare Bright = (Mood > 1 ? Tone : Paper);
#declare Temporary = rgb 0.42;
#undef Temporary
