// Scenes written the way people write them, for the benchmarks of the
// --modern reader: loops of simple declarations, a macro called in a loop,
// objects placed by a loop, a long scene of objects painted from a palette,
// and a city of boxes placed with rand. Each writer returns the number of
// colours the file (and colors.inc, where it includes it) declares.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tintdeck::bench {

inline constexpr int kColorsIncColours = 130;

// Text written out in pieces, so that a scene of many megabytes never sits
// whole in memory.
class SceneWriter {
 public:
  explicit SceneWriter(const std::filesystem::path& file) : out_(file, std::ios::binary) {}
  ~SceneWriter() { out_ << chunk_; }
  SceneWriter& operator<<(const std::string& text) {
    chunk_ += text;
    if (chunk_.size() > (1u << 16)) {
      out_ << chunk_;
      written_ += chunk_.size();
      chunk_.clear();
    }
    return *this;
  }
  std::size_t Written() const { return written_ + chunk_.size(); }

 private:
  std::ofstream out_;
  std::string chunk_;
  std::size_t written_ = 0;
};

// `rounds` rounds of a float sum, then one colour made of it.
inline int WriteSineLoop(const std::filesystem::path& file, int rounds) {
  SceneWriter out(file);
  out << "#declare S = 0;\n#declare I = 0;\n#while (I < " + std::to_string(rounds) +
             ")\n  #declare S = S + sin(I) * 0.5;\n  #declare I = I + 1;\n#end\n"
             "#declare Done = rgb <S - floor(S), 0.5, 0.25>;\n";
  return 1;
}

// A mixing macro called in every round of a loop, its result summed.
inline int WriteMacroLoop(const std::filesystem::path& file, int rounds) {
  const std::string n = std::to_string(rounds);
  SceneWriter out(file);
  out << "#macro Mix(A, B, T) (A*(1-T) + B*T) #end\n#declare Acc = <0, 0, 0>;\n#declare K = 0;\n"
         "#while (K < " +
             n + ")\n  #declare Acc = Acc + Mix(<1,0,0>, <0,0,1>, K/" + n +
             ");\n  #declare K = K + 1;\n#end\n#declare Mixed = rgb Acc / " + n + ";\n";
  return 1;
}

// Objects placed by a #for, each painted from a palette of five.
inline int WriteObjectLoop(const std::filesystem::path& file, int objects) {
  SceneWriter out(file);
  out << "#declare Pal = array[5] { rgb <1, 0, 0>, rgb <0, 1, 0>, rgb <0, 0, 1>,\n"
         "  rgb <1, 1, 0>, rgb <0, 1, 1> }\n"
         "#for (I, 0, " +
             std::to_string(objects - 1) +
             ")\n  sphere { <mod(I, 100), 0, div(I, 100)>, 0.4\n"
             "    pigment { color Pal[mod(I, 5)] } finish { ambient 0.1 diffuse 0.7 } }\n#end\n"
             "#declare Last = rgb <0.2, 0.4, 0.6>;\n";
  return 5 + 1;
}

// Rows of a scene: now and then a colour mixed from colors.inc's, and two
// objects painted with the latest one, up to `bytes` of text.
inline int WriteObjectScene(const std::filesystem::path& file, std::size_t bytes,
                            int objectsPerColour) {
  SceneWriter out(file);
  out << "#version 3.7;\n#include \"colors.inc\"\n"
         "camera { location <0, 20, -60> look_at <0, 0, 0> }\n"
         "light_source { <100, 200, -100> color White }\n";
  const int rowsPerColour = objectsPerColour < 2 ? 1 : objectsPerColour / 2;
  int colours = kColorsIncColours;
  for (int k = 0; out.Written() < bytes; ++k) {
    const std::string tone = "Tone_" + std::to_string(k / rowsPerColour);
    if (k % rowsPerColour == 0) {
      ++colours;
      const std::string a = std::to_string(k % 97 / 96.0), b = std::to_string(k % 89 / 88.0),
                        c = std::to_string(k % 83 / 82.0);
      out << "// " + tone + ": a tone of its own\n#declare " + tone + " = rgb <" + a + ", " + b +
                 ", " + c + "> * 0.8 + White * 0.2;\n";
    }
    const std::string x = std::to_string(k % 200 - 100), z = std::to_string(k / 200);
    out << "sphere { <" + x + ", 1, " + z + ">, 0.4\n  texture { pigment { color " + tone +
               " } finish { ambient 0.1 diffuse 0.7 } }\n}\n";
    out << "box { <" + x + ", 0, " + z + ">, <" + x + ".5, 0.5, " + z +
               ".5> pigment { color Gray50 * 0.5 } }  // its plinth\n";
  }
  return colours;
}

// A city of `side` × `side` blocks in the way public scenes build one: a
// palette made by a macro, nested #while loops, heights and shades from
// rand, a macro for each block's windows, and a last colour drawn from the
// same stream, so that every round must run in order.
inline int WriteCity(const std::filesystem::path& file, int side) {
  SceneWriter out(file);
  out << "#version 3.7;\n#include \"colors.inc\"\n"
         "#declare Seed = seed(1990);\n"
         "#macro Shade(Base, K) (Base * (0.6 + 0.4 * K)) #end\n"
         "#declare Stone = Shade(rgb <0.8, 0.75, 0.7>, 0.5);\n"
         "#declare Brick = Shade(rgb <0.7, 0.3, 0.2>, 0.8);\n"
         "#declare Glass = Shade(rgb <0.3, 0.5, 0.7>, 1);\n"
         "#macro Windows(X, Z, H)\n"
         "  #local F = 1;\n"
         "  #while (F < H)\n"
         "    box { <X + 0.2, F, Z - 0.01>, <X + 2.8, F + 0.5, Z> pigment { color Glass } }\n"
         "    #local F = F + 1.5;\n"
         "  #end\n"
         "#end\n"
         "#declare Bx = 0;\n"
         "#while (Bx < " +
             std::to_string(side) +
             ")\n"
             "  #declare Bz = 0;\n"
             "  #while (Bz < " +
             std::to_string(side) +
             ")\n"
             "    #declare H = 2 + rand(Seed) * 20;\n"
             "    #declare K = rand(Seed);\n"
             "    box { <Bx * 4, 0, Bz * 4>, <Bx * 4 + 3, H, Bz * 4 + 3>\n"
             "      pigment { color Shade(Brick, K) } }\n"
             "    #if (rand(Seed) > 0.5) Windows(Bx * 4, Bz * 4, H) #end\n"
             "    #declare Bz = Bz + 1;\n"
             "  #end\n"
             "  #declare Bx = Bx + 1;\n"
             "#end\n"
             "#declare Dusk = rgb <rand(Seed), rand(Seed), rand(Seed)>;\n";
  return kColorsIncColours + 3 + 1;
}

}  // namespace tintdeck::bench
