// The reader's inside: a stack of inputs (the files being read and the
// macro bodies being run), the blocks of conditions and loops open in them,
// the name table, and what the reading has found so far.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "loading/povray_reader/povray_reader.hpp"
#include "loading/povray_reader/random_streams.hpp"
#include "loading/povray_reader/tokens.hpp"
#include "loading/povray_reader/value_code.hpp"
#include "loading/povray_reader/values.hpp"
#include "loading/povray_reader/words.hpp"

namespace tintdeck::povray {

// Why a value cannot be read; the declaration being read is skipped.
struct NoValue {
  std::string why;
};

// Ends the whole reading: #error, or a bound passed.
struct UserFunction;

struct EndOfReading {
  std::string why;
};

// A token with the file it belongs to and its place among the file's.
struct Tok {
  const SourceFile* file = nullptr;
  Token token;
  uint32_t index = 0;
  uint32_t Line() const { return file->LineOf(token.offset); }
  std::string_view Text() const { return file->Text(token); }
  bool Is(TokenKind kind) const { return token.kind == kind; }
  bool Is(TokenKind kind, std::string_view text) const {
    return token.kind == kind && Text() == text;
  }
  bool IsSymbol(char c) const { return token.kind == TokenKind::Symbol && Text()[0] == c; }
};

// Nesting deeper than this (parentheses, vectors, colour keywords) is refused
// rather than followed, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxNesting = 100;

// One more level of an expression's nesting for as long as it lives; a value
// nested deeper than kMaxNesting is refused.
class ExpressionLevel {
 public:
  explicit ExpressionLevel(int& depth) : depth_(depth) {
    if (++depth_ > kMaxNesting) {
      --depth_;
      throw NoValue{"nested deeper than " + std::to_string(kMaxNesting) + " levels"};
    }
  }
  ~ExpressionLevel() { --depth_; }
  ExpressionLevel(const ExpressionLevel&) = delete;
  ExpressionLevel& operator=(const ExpressionLevel&) = delete;

 private:
  int& depth_;
};

// What one step of work is worth besides a token: the bytes of text passed
// over or cut out, the bytes of a string copied, the elements of an array
// walked or copied, each in about the processor time of a token.
inline constexpr std::size_t kScannedBytesPerStep = 32;
inline constexpr std::size_t kCopiedBytesPerStep = 1024;
// An element walked is looked at twice, for its colours and for the bytes
// the name holding its array is counted at.
inline constexpr std::size_t kElementsPerStep = 2;
inline constexpr std::size_t kElementsCopiedPerStep = 1;
// A macro call besides its tokens: its scope, its parameters and its frame.
inline constexpr int64_t kStepsPerCall = 6;
// A long reading is looked at from outside at least this often.
inline constexpr int64_t kStepsBetweenLooks = 1 << 16;

// A #while round of compiled declarations alone, one after the other.
struct CompiledRound {
  struct Step {
    uint32_t directive = 0;
    bool local = false;
    const void* declaration = nullptr;  // an Interpreter::CompiledDeclaration
  };
  bool never = false;  // the round holds something else
  uint32_t end = 0;    // the index of its #end
  std::vector<Step> steps;
};

class Interpreter {
 public:
  Interpreter(FileSource& includes, std::vector<std::string> libraryPath, ReaderLimits limits);

  void Read(std::string name, std::string text, const PovrayReader::ColourSink& sink);

  // What the summary tells.
  int64_t loaded = 0;
  int64_t skipped = 0;
  PassedOverKinds passedOver;
  std::vector<SkippedDeclaration> firstSkipped;
  SkippedDeclaration lastSkipped;
  std::vector<std::string> notes;
  int64_t notesLeftOut = 0;
  std::vector<std::string> filesRead;
  SceneGamma gamma;

  // The token stream (stream.cpp): directives and macro calls are run as
  // they are met, so Next and Peek give only the tokens of statements and
  // values. End at the end of everything.
  Tok Next();
  const Tok& Peek();
  void Unget(const Tok& tok);
  // The next token looked at or of the input being read, nothing run. When
  // `keepFile`, the end of a file is End and the file stays open.
  Tok NextRaw(bool keepFile = false);

  // Expressions (expressions.cpp).
  Value Expression();
  // As Expression, every token read.
  Value ExpressionFromTokens();
  double Float(std::string_view what);
  std::string String();
  bool IsReservedWord(std::string_view name) const;

  void Note(std::string text);
  int64_t Work() const { return work_; }
  std::string Where(const Tok& tok) const;

 private:
  struct Frame {
    std::size_t file = 0;
    uint32_t at = 0;            // the index of the next token
    uint32_t end = UINT32_MAX;  // a macro's #end; a file ends at its End token
    bool macro = false;
    bool ownsScope = false;
    std::vector<Tok> resume;  // looked at before this file was opened, in order
  };
  enum class BlockKind : uint8_t { If, While, For, Switch };
  struct Block {
    BlockKind kind = BlockKind::If;
    std::size_t frame = 0;
    uint32_t start = 0;  // a loop's condition or body
    double value = 0;    // a switch's value; a #for's last value
    double step = 0;
    WordId name = 0;  // a #for's counter
    bool running = false;
    const struct CompiledRound* round = nullptr;  // a #while's, once looked at
  };

  // stream.cpp. Every piece of work is counted here, against the bound.
  void Spend(int64_t steps) {
    work_ += steps;
    if (work_ >= nextLook_) Look();
  }
  void Look();
  void SpendOnText(uint32_t from, uint32_t to) { Spend(1 + (to - from) / kScannedBytesPerStep); }
  // A token taken from its file: itself and the text up to the next.
  void SpendOnToken(const SourceFile& file, uint32_t at) {
    SpendOnText(file.At(at).offset, file.At(at + 1).offset);
  }
  void SpendOnToken(const SourceFile& file, const Token& token, uint32_t at) {
    SpendOnText(token.offset, file.At(at + 1).offset);
  }
  // The word a name or directive token spells, and what it means.
  WordId WordOf(const Tok& tok) {
    if (tok.token.word == 0) {
      tok.token.word = words_.Intern(tok.Text());
      tok.file->KeepWord(tok.index, tok.token.word);
    }
    return tok.token.word;
  }
  const WordInfo& InfoOf(const Tok& tok) { return words_.Info(WordOf(tok)); }
  void SpendOnCopy(const Value& value) {
    if (value.text.size() >= kCopiedBytesPerStep) Spend(value.text.size() / kCopiedBytesPerStep);
  }
  bool MayNameMacro(std::string_view name) const;
  void NoteMacroName(std::string_view name);
  void PopFrame();
  Frame& Top() { return frames_.back(); }
  // A declaration cut short by the end of the file is met with no frame left.
  bool InMacro() const { return !frames_.empty() && frames_.back().macro; }
  const SourceFile& FileOf(const Frame& frame) const { return *sources_[frame.file]; }
  void CallMacro(const Tok& name, const MacroDefinition& macro);
  Symbol Argument();
  bool IsValueArgument();
  bool AheadIsSymbol(char c);
  bool ByName(const Tok& first, Symbol& argument);
  bool IndexesThenEnd();
  void PushFile(std::unique_ptr<SourceFile> file);
  void OpenFile(std::size_t source);

  // directives.cpp
  void RunDirective(const Tok& directive);
  void Declare(const Tok& directive, bool local);
  void StoreValue(const Tok& directive, WordId name, const std::vector<double>& index, Value value,
                  bool local);
  void StoreElement(const Tok& directive, WordId name, const std::vector<double>& index,
                    Value value);
  void Show(const Tok& directive, std::string_view name, const Value& value);
  void Emit(const Tok& directive, std::string name, const Value& colour);
  void Skip(const Tok& directive, std::string name, std::string why);
  Value ArrayDeclaration();
  void ArrayElements(ArrayValue& array, std::size_t dimension, std::size_t& at);
  std::shared_ptr<ArrayValue> NewArray(std::vector<std::size_t> sizes);
  // A value as a name holds it: a colour in single precision; an array as
  // a copy, as the renderer copies arrays on assignment, made only when one
  // holder changes an element.
  Value Held(Value value);
  // The element of `array` the indexes after it name (arrays of arrays
  // followed down); the tokens read are the indexes.
  Value* ElementAt(Value& array, const std::vector<double>& index, bool assigning,
                   std::vector<std::pair<ArrayValue*, std::size_t>>* chain = nullptr);
  std::shared_ptr<ArrayValue> CopyOf(const ArrayValue& from);
  bool ElementDefined(const Tok& name);
  void ShowArray(const Tok& directive, std::string_view name, const ArrayValue& array,
                 bool& anyColour);
  void PassOverKind(const Value& value);
  Value OtherValue();
  void If(bool condition);
  void Else();
  void End(const Tok& directive);
  void While(const Tok& directive);
  void For(const Tok& directive);
  void StartFor(const Tok& directive);
  void Switch(const Tok& directive);
  void Case(bool range);
  bool CaseMatches(bool range, double value);
  void Break();
  void DefineMacro(const Tok& directive);
  void PassOver(const Tok& directive);
  void PassOverBraces();
  // Raw tokens up to the #end closing the block open here, or to a directive
  // among `stops` at this depth; the directive stopped at, End at the end.
  Tok SkipBlock(std::initializer_list<std::string_view> stops);
  Block* OpenBlock();
  struct Nest {
    std::size_t frames;
    std::size_t blocks;
  };
  Nest NestHere() const;
  static Nest Outside(Nest nest);
  void KeepNest(const Nest& nest, const Tok& where) const;
  Block NewBlock(BlockKind kind) const;
  double Condition();

  // compiled_values.cpp. A #declare or #local of a float or a vector, and
  // any value, met a second time at the same token are compiled
  // (ValueCode) and run from then on without their tokens being read; false
  // where the tokens must be read as they stand, nothing changed then.
  struct CompiledDeclaration {
    WordId name = 0;
    ValueCode value;
    uint32_t end = 0;  // after the ';', when one follows
    bool semicolon = false;
    int64_t work = 0;
  };
  // The code compiled at each place, found by the file's number and the
  // token's; a place read once is never compiled, as most of a scene's
  // declarations are read once.
  template <typename Code>
  class CompiledPlaces {
   public:
    template <typename Make>
    const Code* At(uint64_t key, Make make) {
      Recent& recent = recent_[(key ^ (key >> 32) * 7) % recent_.size()];
      if (recent.key != key) {
        recent.key = key;
        recent.place = &places_[key];
      }
      Place& place = *recent.place;
      if (place.visits < 2 && ++place.visits == 2) place.code = make();
      return place.code ? &*place.code : nullptr;
    }
    // The code compiled there, if any, the place not counted as visited.
    const Code* Find(uint64_t key) {
      const Recent& recent = recent_[(key ^ (key >> 32) * 7) % recent_.size()];
      const Place* place = recent.key == key ? recent.place : nullptr;
      if (place == nullptr) {
        const auto found = places_.find(key);
        if (found == places_.end()) return nullptr;
        place = &found->second;
      }
      return place->code ? &*place->code : nullptr;
    }

   private:
    struct Place {
      int visits = 0;
      std::optional<Code> code;
    };
    struct Recent {
      uint64_t key = UINT64_MAX;
      Place* place = nullptr;
    };
    std::unordered_map<uint64_t, Place> places_;  // whose places never move
    std::array<Recent, 64> recent_{};
  };
  bool DeclareCompiled(const Tok& directive, bool local);
  bool ExpressionCompiled(Value& value);
  bool ExpressionCompiled(Num& value);
  bool ConditionCompiled(double& value);
  bool RoundCompiled(const Tok& end);
  const CompiledRound* RoundAt(const Tok& first, const Tok& end);
  bool RunDeclaration(const CompiledDeclaration& compiled, bool local);
  std::optional<CompiledDeclaration> CompileDeclaration(const SourceFile& file, uint32_t at,
                                                        uint32_t limit);
  bool RunValue(const ValueCode& code, Num& value);
  bool Runs(const ValueCode& code);
  bool FloatStep(const ValueStep& step, Num* stack, std::size_t& top);
  const Value* HeldValue(WordId name);
  bool NameValue(WordId name, Num& value);
  bool NameFloat(WordId name, double& value);
  bool RunFloats(const ValueCode& code, double& value);
  static uint64_t PlaceKey(std::size_t file, uint32_t token) {
    return (static_cast<uint64_t>(file) << 32) | token;
  }
  // A directive's condition, or nothing when it cannot be worked out: the
  // construct it opens is then passed over whole (PassOverUndecided), so
  // that no branch runs, a loop ends and the blocks stay as they were.
  std::optional<double> Decided(const Tok& directive);
  std::optional<double> Decided(const Tok& directive, const Nest& nest);
  void PassOverUndecided(const Tok& directive, const Nest& nest, const std::string& why);

  // scene_settings.cpp
  void GlobalSettings();

  // includes.cpp
  void Include(const Tok& directive);
  std::optional<std::string> Resolve(const std::string& asked, const SourceFile& from,
                                     std::string* text, std::string* refusal);

  // function_compiler.cpp. The functions declared are held to the end of
  // the reading, their bytes counted as the names' are.
  Value FunctionDeclaration();
  std::shared_ptr<const UserFunction> FunctionOf(const Value& value) const;
  bool FileExists(const std::string& name, const Tok& asking);

  // expressions.cpp helpers live in the expression reader.
  friend class ExpressionReader;
  friend class FunctionCompiler;
  friend class ValueCompiler;

  FileSource& includes_;
  std::vector<std::string> libraryPath_;
  ReaderLimits limits_;
  // Elements of every array held; before the names, which go first.
  std::size_t arrayElements_ = 0;
  std::vector<std::unique_ptr<SourceFile>> sources_;
  std::vector<Frame> frames_;
  std::vector<Block> blocks_;
  std::vector<Tok> pending_;  // tokens looked at and not taken, the next last
  Words words_;
  NameTable names_;
  RandomStreams random_;
  std::vector<std::shared_ptr<const UserFunction>> functions_;
  const PovrayReader::ColourSink* sink_ = nullptr;
  std::size_t textBytes_ = 0;
  std::unordered_set<std::string> filesSeen_;
  std::unordered_map<std::string, std::size_t> sourceOf_;          // by the name opened
  std::vector<std::pair<const SourceFile*, uint32_t>> undecided_;  // directives noted
  CompiledPlaces<CompiledDeclaration> compiledDeclarations_;
  std::unordered_map<uint64_t, CompiledRound> rounds_;  // by the round's first token
  CompiledPlaces<ValueCode> compiledValues_;
  std::vector<std::vector<Symbol>> argumentLists_;  // by the depth of the call
  std::vector<Num> valueStack_;
  std::vector<double> floatStack_;
  std::vector<Num> locals_;
  std::vector<RandomStreams::Drawn> drawn_;
  int64_t work_ = 0;
  int64_t nextLook_ = 0;
  int macroDepth_ = 0;
  int expressionDepth_ = 0;
  int directiveDepth_ = 0;
  MacroShapes macroShapes_{};  // by length: the first letters of macro names
  double version_ = 3.7;
  Tok end_;
  Tok last_;
  SourceFile endFile_;
};

}  // namespace tintdeck::povray
