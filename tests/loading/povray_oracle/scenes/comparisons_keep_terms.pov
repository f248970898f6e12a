// A comparison, & or | whose right side is a float picked out of a vector
// (P.red), worked on only as floats since, meets that vector's other terms
// where a float would be promoted: (C > P.red) compares C.green with
// P.green. Parentheses, names, numbers and functions promote as arithmetic
// does.
#version 3.7;

#declare C = rgbft <0.3, 0.6, 0.1, 0.2, 0.05>;
#declare P = rgbft <0.5, 0.2, 0.9, 0.1, 0.7>;
#declare V = <0.4, 0.1, 0.7>;
#declare F = 0.15;
#declare ByVector = (C > V.x);
#declare ByProduct = (C > P.red * 1);
#declare BySign = (C > -P.red);
#declare OnTheLeft = (P.red < C);
#declare InParentheses = (C > (P.red));
#declare BySum = (C > P.red * 0 + 0.3);
#declare ByName = (C > -F);
#declare ByGrey = (C > P.gray);
#declare ByFunction = (C > max(P.red, 0));
#declare Both = (C & P.green);
#declare Black = rgb 0;
#declare Either = (Black | P.green);
#macro Above(Q, R) (Q > R.red) #end
#declare InAMacro = Above(C, P);
