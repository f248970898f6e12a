// Colours chosen and made by the string functions, str and vstr at every
// precision, bitwise_*, defined and file_exists, as POV-Ray has them.
#version 3.7;
#if (strcmp("a", "b") < 0) #declare Ordered = rgb 0.5; #else #declare Ordered = rgb 0.25; #end
#declare Compared = rgb <strcmp("abc", "ab"), strcmp("B", "a") + 32, strcmp("", "")> / 100;
#declare Cut = rgb <strlen(substr("hello", 2, 3)), asc(substr("hello", 5, 1)), strlen(substr("hello", 0, 2))> / 200;
#declare Cased = rgb <asc(strupr("aBc")), asc(strlwr("AbC")), asc(strupr("\\"))> / 200;
#declare Codes = rgb <asc(""), asc(chr(200)), strlen(concat("a", chr(0), "b"))> / 255;
#declare Read = rgb <val("0.25"), val(" 1.5e-1"), val("12abc") / 100>;
#declare Hex = rgb <val("0x10") / 32, val("abc"), val("") + val("-.5e-1") + 0.1>;
// str writes as printf does, past sixteen digits too; what its buffer cannot
// hold it writes as %g, and what that cannot hold is "<invalid>".
#declare Long = rgb <strlen(str(1/3, 0, 20)), strlen(str(1/3, 0, 252)), strlen(str(1/3, 0, 253))> / 300;
#declare Longer = rgb <strlen(str(1/3, 0, 400)), strlen(str(10/3, 0, 254)), strlen(str(-1/3, 0, 252))> / 300;
#declare Wide = rgb <strlen(str(1/3, 250, 5)), strlen(str(1/3, 255, 5)), strlen(str(1/3, -300, 5))> / 300;
#declare Huge = rgb <strlen(str(1e300, 0, 10)), strlen(str(1e300, 0, 300)), strlen(str(1e100, 0, 0))> / 300;
#declare Padded = rgb <val(str(1.5, -8, 2)), strlen(str(1.5, -8, 2)), val(substr(str(1/3, 0, 20), 15, 6)) / 1e6>;
#declare Default = rgb <strlen(str(1/3, 0, -1)), strlen(str(1/3, 3.9, 2.9)), val(str(2.5, 0, 0))> / 10;
#if (strcmp(str(1/3, 0, 30), "0.333333333333333314829616256248") = 0)
  #declare Digits = rgb 1;
#else
  #declare Digits = rgb 0;
#end
#declare Vectors = rgb <strlen(vstr(5, <1, 2, 3>, ",", 0, 1)), strlen(vstr(3, <1, 2, 3>, "", -4, -1)),
                        strlen(vstr(3, <1, 2, 3>, ", ", 0, 300))> / 1000;
#declare OneTerm = rgb <val(substr(vstr(5, 0.5, ",", 0, 1), 5, 3)), strlen(vstr(1, <1, 2, 3>, ",", 0, 1)),
                        strlen(vstr(6, <1, 2, 3>, ",", 0, 1))> / 20;
#declare Bits = rgb <bitwise_and(12, 10), bitwise_or(1, 2, 4), bitwise_xor(12, 10)> / 16;
#declare Signed = rgb <bitwise_and(-1, 5.7), -bitwise_xor(-1, 0), bitwise_and(-2.5, -1) + 3> / 8;
#declare Wrapped = rgb <bitwise_or(pow(2, 40), 1) / -2147483647, bitwise_or(pow(2, 31), 0) / -2147483648, 0>;
#declare Known = 1;
#declare Some = array[3];
#declare Some[1] = 2;
#macro M() 1 #end
#declare Defined = rgb <defined(Known) + defined(Unknown), defined(Some[1]) + defined(Some[2]),
                        defined(M) + defined(pi)> / 2;
#declare Files = rgb <file_exists("string_functions.pov"), file_exists("no such file.inc"), 0.5>;
#declare Dates = rgb <strlen(datetime(0)), strlen(datetime(now)), val(substr(datetime(0.5, "%H:%M"), 1, 2))> / 24;
#declare Dated = rgb <val(datetime(9000.123456, "%S")), val(datetime(-1, "%d")), val(datetime(0, "%Y")) - 1990> / 60;
#switch (strlen("four"))
  #case (4) #declare Switched = rgb 0.4; #break
  #else #declare Switched = rgb 0.1;
#end
// A string's escapes are its characters.
#declare Escapes = rgb <strlen("a\tb"), strlen("\\"), asc("\u0041") / 100> / 4;
#declare Quoted = rgb <strlen("\""), strlen("\n\r\a\b\f\v") / 10, strcmp("\'", "'") + 0.5>;
