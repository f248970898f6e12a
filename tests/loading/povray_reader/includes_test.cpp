// #include through a file source held in memory: where a file is looked for,
// where its colours come, and what stops an include.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

TEST(PovrayIncludes, TheIncludedColoursComeAtThePlaceOfTheInclude) {
  const Reading reading("#declare A = rgb 1;\n#include \"b.inc\"\n#declare C = B * 0.5;\n",
                        {{"b.inc", "// b\n#declare B = rgbt <1, 0, 0, 0.25>;\n"}});
  ASSERT_EQ(reading.Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(reading.colours[1].file, "b.inc");
  EXPECT_EQ(reading.colours[1].line, 2);
  EXPECT_EQ(reading.colours[1].transmit, 0.25f);
  EXPECT_EQ(reading.colours[2].file, "MAIN.POV");
  EXPECT_EQ(reading.colours[2].transmit, 0.125f);
  EXPECT_EQ(reading.reader->FilesRead(), (std::vector<std::string>{"MAIN.POV", "b.inc"}));
  EXPECT_NE(reading.reader->Summary().find("; files read: MAIN.POV, b.inc"), std::string::npos);
}

TEST(PovrayIncludes, OwnFolderThenCurrentFolderThenLibraryPath) {
  MemoryFiles files;
  files.files = {{"scenes/x.inc", "#declare Own = rgb 1;"},
                 {"y.inc", "#declare Here = rgb 1;"},
                 {"lib1/z.inc", "#declare Lib = rgb 1;"},
                 {"lib2/z.inc", "#declare Lib2 = rgb 1;"}};
  PovrayReader reader(files, {"lib1", "lib2"});
  std::vector<std::string> names;
  reader.Read("scenes/main.pov", "#include \"x.inc\" #include \"y.inc\" #include \"z.inc\"",
              [&](const ParseResult& r) { names.push_back(r.name + "@" + r.file); });
  EXPECT_EQ(names, (std::vector<std::string>{"Own@scenes/x.inc", "Here@y.inc", "Lib@lib1/z.inc"}));
  EXPECT_EQ(files.asked, (std::vector<std::string>{"scenes/x.inc", "scenes/y.inc", "y.inc",
                                                   "scenes/z.inc", "z.inc", "lib1/z.inc"}));
}

// As POV-Ray finds them: a name that does not end in .inc or .INC is tried
// with those first, each in every folder before the name itself; one that
// does is tried as it is first.
TEST(PovrayIncludes, TheNamesTriedAreThosePovrayTries) {
  struct Case {
    std::string asked;
    std::vector<std::string> files;
    std::string found;  // the file whose colour shows; empty when none
  };
  const Case cases[] = {
      {"inc1", {"inc1.inc"}, "inc1.inc"},
      {"inc2", {"inc2", "inc2.inc"}, "inc2.inc"},
      {"inc3", {"inc3.INC"}, "inc3.INC"},
      {"inc4", {"inc4"}, "inc4"},
      {"inc5", {"inc5.Inc", "inc5.pov"}, ""},
      {"a.inc", {"a.inc", "a.inc.inc"}, "a.inc"},
      {"b.inc", {"b.inc.INC"}, "b.inc.INC"},
      {"c.INC", {"c.INC", "c.INC.inc"}, "c.INC"},
      {"e.txt", {"e.txt", "lib/e.txt.inc"}, "lib/e.txt.inc"},
      {"d", {"d", "lib/d.inc"}, "lib/d.inc"},
      {"p.inc", {"p.inc.inc", "lib/p.inc"}, "lib/p.inc"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    for (const std::string& name : c.files) files.files[name] = "#declare Found = rgb 1;";
    PovrayReader reader(files, {"lib"});
    std::vector<std::string> found;
    reader.Read("main.pov", "#include \"" + c.asked + "\"",
                [&](const ParseResult& r) { found.push_back(r.file); });
    EXPECT_EQ(found,
              c.found.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.found})
        << c.asked;
  }
}

TEST(PovrayIncludes, WhatStopsAnIncludeAndWhatGoesOn) {
  const Reading missing("#include \"none.inc\"\n#declare A = rgb 1;\n");
  EXPECT_EQ(missing.Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(missing.Notes(), "MAIN.POV line 1: #include \"none.inc\" not found, passed over\n");

  const Reading itself("#declare A = rgb 1;\n#include \"MAIN.POV\"\n",
                       {{"MAIN.POV", "#declare A = rgb 1;\n#include \"MAIN.POV\"\n"}});
  EXPECT_EQ(itself.Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(itself.Notes(),
            "MAIN.POV line 2: #include \"MAIN.POV\" includes a file already being read, not read "
            "again\n");

  // Each file includes the next: the 32nd file open is the last.
  std::map<std::string, std::string> chain;
  for (int i = 1; i <= 40; ++i) {
    chain["f" + std::to_string(i) + ".inc"] =
        "#declare C = rgb 1;\n#include \"f" + std::to_string(i + 1) + ".inc\"\n";
  }
  const Reading deep("#include \"f1.inc\"\n#declare After = rgb 1;\n", chain);
  EXPECT_EQ(deep.colours.size(), 32u);
  EXPECT_EQ(deep.Names().back(), "After");
  EXPECT_EQ(deep.Notes(),
            "f31.inc line 2: #include \"f32.inc\" nested deeper than 32 files, not read\n");
}

// A file included again is read again, from the text read the first time.
TEST(PovrayIncludes, AFileIncludedAgainIsReadAgain) {
  const Reading reading("#for (I, 1, 3) #include \"b.inc\" #end\n#declare After = B;\n",
                        {{"b.inc", "#declare B = rgb I / 4;\n"}});
  EXPECT_EQ(reading.Names(), (std::vector<std::string>{"B", "B", "B", "After"}));
  EXPECT_EQ(reading.colours[2].red, 0.75f);
  EXPECT_EQ(reading.source.asked, (std::vector<std::string>{"b.inc"}));
  EXPECT_EQ(reading.reader->FilesRead(), (std::vector<std::string>{"MAIN.POV", "b.inc"}));
}

// A file's own #local names end with it; its #declare names and macros stay.
TEST(PovrayIncludes, ScopesOfAnIncludedFile) {
  const Reading reading(
      "#include \"a.inc\"\n#ifdef (L) #declare SeenL = rgb 1; #end\n"
      "#ifdef (D) #declare SeenD = rgb 1; #end\n#declare M2 = M();\n",
      {{"a.inc", "#local L = 1;\n#declare D = 1;\n#macro M() rgb 0.5 #end\n"}});
  EXPECT_EQ(reading.Names(), (std::vector<std::string>{"SeenD", "M2"}));
}

// Issue: the names of includes reached standard error as they were, so a
// line feed split the line and an escape sequence acted on the terminal.
TEST(PovrayIncludes, NamesInTheNotesAndTheSummaryAreWrittenOut) {
  MemoryFiles files;
  files.files = {{"in\tcluded.inc", "#include \"\033]0;title\007\"\n"}};
  PovrayReader reader(files, {});
  reader.Read("main\n.pov", "#include \"a\nb\"\n#include \"in\tcluded.inc\"\n",
              [](const ParseResult&) {});
  ASSERT_EQ(reader.Notes().size(), 2u);
  EXPECT_EQ(reader.Notes()[0], "main\\n.pov line 1: #include \"a\\nb\" not found, passed over");
  EXPECT_EQ(reader.Notes()[1],
            "in\\tcluded.inc line 1: #include \"\\033]0;title\\007\" not found, passed over");
  EXPECT_EQ(reader.Summary(),
            "0 declarations loaded, 0 declaration-like lines skipped; files read: main\\n.pov, "
            "in\\tcluded.inc");
}

// Issue: an include that is there but cannot be read was "not found".
// Nothing waits for a FIFO's writer.
TEST(PovrayIncludes, AnIncludeThatIsThereButRefusedSaysWhy) {
  char folderName[] = "/tmp/tintdeck-includes-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  const std::filesystem::path folder = folderName;
  std::filesystem::create_directory(folder / "folder.inc");
  ASSERT_EQ(mkfifo((folder / "fifo.inc").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero.inc");
  std::filesystem::create_symlink("loop.inc", folder / "loop.inc");
  DiskFileSource disk;
  PovrayReader reader(disk, {});
  const std::string main = (folder / "main.pov").string();
  reader.Read(main,
              "#include \"folder.inc\"\n#include \"fifo.inc\"\n#include \"zero.inc\"\n"
              "#include \"loop.inc\"\n#include \"none.inc\"\n#declare After = rgb 1;\n",
              [](const ParseResult&) {});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(reader.Loaded(), 1);
  const std::vector<std::string> expected = {
      main + " line 1: #include \"folder.inc\" is a directory, passed over",
      main + " line 2: #include \"fifo.inc\" is not a regular file, passed over",
      main + " line 3: #include \"zero.inc\" is not a regular file, passed over",
      main + " line 4: #include \"loop.inc\" cannot be read: " + std::strerror(ELOOP) +
          ", passed over",
      main + " line 5: #include \"none.inc\" not found, passed over"};
  EXPECT_EQ(reader.Notes(), expected);
}

}  // namespace
}  // namespace tintdeck::povray::testing
