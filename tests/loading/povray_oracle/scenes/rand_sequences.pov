// seed() and rand() give POV-Ray's own sequences: thousands of draws from
// streams of several seeds, a seed's fraction dropped, negative seeds and
// seeds past the range of an int among them, and streams drawn in turn.
#version 3.7;
#declare R48 = rgb rand(seed(1));
#declare Streams = array[8] {seed(1), seed(0), seed(-1), seed(12345.678), seed(-2.5),
                             seed(2147483647), seed(2147483648), seed(1e12)}
#declare Draws = array[8][300];
#for (S, 0, 7)
  #for (I, 0, 299)
    #declare Draws[S][I] = rgb <rand(Streams[S]), rand(Streams[S]), rand(Streams[S])>;
  #end
#end
// Two streams of one seed go their own ways, each from the start.
#declare A = seed(7);
#declare B = seed(7);
#declare First = rgb <rand(A), rand(A), rand(B)>;
#declare Again = rgb <rand(B), rand(A), rand(B)>;
// A stream is its number: rand takes any value that names it.
#declare ByNumber = rgb <rand(0), rand(0.9), rand(A + 0.5)>;
