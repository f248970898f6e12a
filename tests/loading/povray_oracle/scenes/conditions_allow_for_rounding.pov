// POV-Ray's conditions allow for rounding: a value within 1e-10 of zero is
// false, two values within 1e-10 of each other are equal for =, !=, <= and
// >=, while < and > are exact, and so is #range; #case allows for it too.
#version 3.7;

#declare Tenth = 0.1;
#if (Tenth * 3 = 0.3) #declare Equal = rgb 1; #else #declare Equal = rgb 0; #end
#declare Tiny = 1e-11;
#if (Tiny) #declare TinyIsTrue = rgb 1; #else #declare TinyIsFalse = rgb 0.5; #end
#declare Picked = rgb (Tiny ? 0.2 : 0.8);
#declare Negated = rgb (!Tiny) * 0.5;
#declare Anded = rgb (Tiny & 1) + 0.25;
#declare Rounded = mod(0.1 * 7, 1);
#declare Within = rgb ((0.7 >= Rounded) * 0.5 + (Rounded <= 0.7) * 0.25);
#declare Exactly = rgb ((0.7 < Rounded) * 0.5 + (Rounded > 0.7) * 0.25);
#declare Near3 = <0.3, 0.3 + 1e-11, 0.3 + 1e-9, 0, 0>;
#declare Terms = (Near3 = 0.3);
#switch (1)
  #case (1 + 1e-11) #declare CaseMatched = rgb 0.75; #break
  #else #declare CaseMissed = rgb 0.25;
#end
#switch (1)
  #range (1 + 1e-11, 2) #declare RangeMatched = rgb 0.75; #break
  #else #declare RangeMissed = rgb 0.25;
#end
#declare I = 0;
#while (Tiny) #declare I = I + 1; #break #end
#declare Rounds = rgb I;
