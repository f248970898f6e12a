// The directives, run as the renderer runs them: conditions choose what is
// read, loops read their bodies again, and what touches files beyond
// reading includes is passed over with a note.
#include <algorithm>
#include <array>
#include <cmath>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck::povray {
namespace {

// Directives that would open, write or read files, or only shape output.
constexpr std::array<std::string_view, 6> kNeverRun = {"fopen", "fclose", "read",
                                                       "write", "render", "statistics"};

}  // namespace

// A directive met while another reads its values runs inside it; a file can
// nest them without end (a loop whose #end stands where a value belongs), so
// the nesting is bounded as deep as an expression's.
void Interpreter::RunDirective(const Tok& directive) {
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(directiveDepth_);
  if (directiveDepth_ > kMaxNesting) {
    throw EndOfReading{"directives run inside each other deeper than " +
                       std::to_string(kMaxNesting) + " levels, at " + Where(directive)};
  }
  const std::string_view name = directive.Text();
  const DirectiveWord word = InfoOf(directive).directive;
  if (word == DirectiveWord::Declare || word == DirectiveWord::Local) {
    Declare(directive, word == DirectiveWord::Local);
  } else if (word == DirectiveWord::Undef) {
    const Tok undefined = NextRaw();
    if (undefined.Is(TokenKind::Name)) names_.Remove(WordOf(undefined));
  } else if (word == DirectiveWord::If) {
    if (const std::optional<double> condition = Decided(directive)) {
      If(IsTrue(*condition));
    } else {
      SkipBlock({});
    }
  } else if (word == DirectiveWord::Ifdef || word == DirectiveWord::Ifndef) {
    if (!NextRaw().IsSymbol('(')) throw NoValue{"no '(' after #" + std::string(name)};
    const Tok asked = NextRaw();
    bool defined = asked.Is(TokenKind::Name) && names_.Find(WordOf(asked)) != nullptr;
    if (defined && Peek().IsSymbol('[')) defined = ElementDefined(asked);
    if (!NextRaw().IsSymbol(')')) throw NoValue{"no ')' after #" + std::string(name)};
    If(defined == (word == DirectiveWord::Ifdef));
  } else if (word == DirectiveWord::Else || word == DirectiveWord::Elseif) {
    Else();
  } else if (word == DirectiveWord::End) {
    End(directive);
  } else if (word == DirectiveWord::While) {
    While(directive);
  } else if (word == DirectiveWord::For) {
    For(directive);
  } else if (word == DirectiveWord::Switch) {
    Switch(directive);
  } else if (word == DirectiveWord::Case || word == DirectiveWord::Range) {
    Case(word == DirectiveWord::Range);
  } else if (word == DirectiveWord::Break) {
    Break();
  } else if (word == DirectiveWord::Macro) {
    DefineMacro(directive);
  } else if (word == DirectiveWord::Include) {
    Include(directive);
  } else if (word == DirectiveWord::Version) {
    version_ = Float("the version");
    gamma.version = version_;
    if (Peek().IsSymbol(';')) Next();
  } else if (word == DirectiveWord::Debug || word == DirectiveWord::Warning) {
    String();
  } else if (word == DirectiveWord::Default) {
    PassOverBraces();
  } else if (word == DirectiveWord::Error) {
    std::string message = "?";
    try {
      message = String();
    } catch (const NoValue&) {
    }
    throw EndOfReading{"#error at " + Where(directive) + ": " + Shown(message)};
  } else {
    PassOver(directive);
  }
}

// Where the compiled condition cannot run, its tokens are read, and the
// compiled value is not tried again.
double Interpreter::Condition() {
  double value = 0;
  if (ConditionCompiled(value)) return value;
  return AsFloat(ExpressionFromTokens(), "a condition");
}

std::optional<double> Interpreter::Decided(const Tok& directive) {
  return Decided(directive, NestHere());
}

std::optional<double> Interpreter::Decided(const Tok& directive, const Nest& nest) {
  try {
    return Condition();
  } catch (const NoValue& noValue) {
    PassOverUndecided(directive, nest, noValue.why);
    return std::nullopt;
  }
}

// A condition given up in a macro called inside it leaves that macro: the
// construct is passed over in the file or macro that holds the directive.
// The note is made once for each directive, however often it is met.
void Interpreter::PassOverUndecided(const Tok& directive, const Nest& nest,
                                    const std::string& why) {
  // A block or file closed inside the condition is no longer there to pass.
  if (frames_.size() < nest.frames || blocks_.size() < nest.blocks) {
    throw EndOfReading{"a directive inside the condition at " + Where(directive) +
                       " opens or closes a block or a file"};
  }
  while (blocks_.size() > nest.blocks) blocks_.pop_back();
  if (frames_.size() > nest.frames) {
    while (frames_.size() > nest.frames) PopFrame();
    pending_.clear();
  }
  // Past the notes kept, each is only counted.
  const std::pair<const SourceFile*, uint32_t> place{directive.file, directive.token.offset};
  if (std::find(undecided_.begin(), undecided_.end(), place) == undecided_.end()) {
    if (undecided_.size() < PovrayReader::kMostNotes) undecided_.push_back(place);
    // A loop's condition read again at its #end: the loop ends there.
    const std::string what = directive.Text() == "end"
                                 ? "the #while ending here stops"
                                 : "#" + std::string(directive.Text()) + " passed over";
    Note(Where(directive) + ": " + what + ", its condition cannot be worked out: " + why);
  }
}

// `deprecated`, `once` and a message between the directive and the name
// only make the renderer warn when the name is used.
void Interpreter::Declare(const Tok& directive, bool local) {
  if (DeclareCompiled(directive, local)) return;
  // The name itself is never a call, even when it names a macro.
  Tok nameTok = NextRaw();
  if (nameTok.Is(TokenKind::Name, "deprecated")) {
    nameTok = NextRaw();
    if (nameTok.Is(TokenKind::Name, "once")) nameTok = NextRaw();
    if (nameTok.Is(TokenKind::String)) nameTok = NextRaw();
  }
  if (!nameTok.Is(TokenKind::Name)) {
    Skip(directive, {}, "no name after #" + std::string(directive.Text()));
    return;
  }
  std::string name(nameTok.Text());
  if (InfoOf(nameTok).reserved) {
    Skip(directive, std::move(name), "a keyword of the language, not a name");
    return;
  }
  try {
    std::vector<double> index;
    while (Peek().IsSymbol('[')) {
      Next();
      if (index.size() == kMaxNesting) throw NoValue{"more indexes than arrays nest"};
      index.push_back(Float("an index"));
      if (!Next().IsSymbol(']')) throw NoValue{"no ']' after an index"};
    }
    if (!Next().IsSymbol('=')) throw NoValue{"no '=' after the name"};
    Value value;
    const Tok& ahead = Peek();
    if (ahead.Is(TokenKind::Name) && !InfoOf(ahead).reserved &&
        names_.Find(WordOf(ahead)) == nullptr) {
      value = OtherValue();
    } else {
      value = Expression();
    }
    if (Peek().IsSymbol(';')) Next();
    StoreValue(directive, WordOf(nameTok), index, std::move(value), local);
  } catch (const NoValue& noValue) {
    Skip(directive, std::move(name), noValue.why);
  }
}

// An object, a texture, a function: a word and what its braces hold, read
// through so that the directives and calls inside them run.
Value Interpreter::OtherValue() {
  const Tok word = Next();
  if (Peek().IsSymbol('(')) {
    int depth = 0;
    do {
      const Tok tok = Next();
      if (tok.Is(TokenKind::End)) throw NoValue{"a '(' not closed"};
      depth += tok.IsSymbol('(') ? 1 : tok.IsSymbol(')') ? -1 : 0;
    } while (depth > 0);
  }
  if (!Peek().IsSymbol('{')) throw NoValue{"unknown name " + Shown(word.Text())};
  int depth = 0;
  do {
    const Tok tok = Next();
    if (tok.Is(TokenKind::End)) throw NoValue{"a '{' not closed"};
    depth += tok.IsSymbol('{') ? 1 : tok.IsSymbol('}') ? -1 : 0;
  } while (depth > 0);
  Value value;
  value.kind = ValueKind::Other;
  return value;
}

// #ifdef (A[i]): whether that element was given a value; as many indexes as
// the array has dimensions, each one inside it.
bool Interpreter::ElementDefined(const Tok& name) {
  const Symbol* symbol = names_.Find(WordOf(name));
  if (symbol->reference) symbol = names_.FindIn(symbol->reference->scope, symbol->reference->name);
  if (symbol == nullptr || symbol->value.kind != ValueKind::Array) {
    throw NoValue{"an index after a name that is not an array"};
  }
  const ArrayValue& array = *symbol->value.array;
  std::size_t at = 0;
  for (std::size_t size : array.sizes) {
    if (!Next().IsSymbol('[')) throw NoValue{"not as many indexes as dimensions"};
    const double index = Float("an index");
    if (!Next().IsSymbol(']')) throw NoValue{"no ']' after an index"};
    if (!(index >= 0) || index >= static_cast<double>(size)) {
      throw NoValue{"an index outside the array"};
    }
    at = at * size + static_cast<std::size_t>(index);
  }
  return array.set[at];
}

void Interpreter::Skip(const Tok& directive, std::string name, std::string why) {
  // A macro's own temporaries are not the file's declarations.
  if (InMacro()) return;
  ++skipped;
  lastSkipped = {directive.file->name, directive.Line(), std::move(name), std::move(why)};
  if (firstSkipped.size() < PovrayReader::kNamedSkips) firstSkipped.push_back(lastSkipped);
}

// #default { ... } sets what objects get when they say nothing: no colour.
void Interpreter::PassOverBraces() {
  if (!Peek().IsSymbol('{')) return;
  int64_t depth = 0;
  do {
    const Tok tok = NextRaw();
    if (tok.Is(TokenKind::End)) return;
    depth += tok.IsSymbol('{') ? 1 : tok.IsSymbol('}') ? -1 : 0;
  } while (depth > 0);
}

void Interpreter::PassOver(const Tok& directive) {
  const std::string_view name = directive.Text();
  bool neverRun = false;
  for (std::string_view word : kNeverRun) neverRun |= name == word;
  Note(Where(directive) + ": #" + std::string(name) +
       (neverRun ? " is never run here, passed over" : " is not a directive, passed over"));
  if (name == "fopen") {
    Next();
    String();
    Next();
  } else if (name == "fclose") {
    Next();
  } else if ((name == "read" || name == "write") && Peek().IsSymbol('(')) {
    int depth = 0;
    do {
      const Tok tok = NextRaw();
      if (tok.Is(TokenKind::End)) return;
      depth += tok.IsSymbol('(') ? 1 : tok.IsSymbol(')') ? -1 : 0;
    } while (depth > 0);
  } else if (name == "render" || name == "statistics") {
    String();
  }
}

Tok Interpreter::SkipBlock(std::initializer_list<std::string_view> stops) {
  Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  int64_t depth = 0;
  for (;;) {
    Tok tok;
    if (!pending_.empty()) {
      tok = pending_.back();
      pending_.pop_back();
    } else {
      const Token token = file.At(frame.at);
      if (token.kind == TokenKind::End || frame.at >= frame.end) break;
      SpendOnToken(file, token, frame.at);
      tok = Tok{&file, token, frame.at++};
    }
    if (!tok.Is(TokenKind::Directive)) continue;
    const std::string_view name = tok.Text();
    const WordInfo& info = InfoOf(tok);
    if (info.opensBlock) {
      ++depth;
    } else if (info.directive == DirectiveWord::End) {
      if (depth == 0) return tok;
      --depth;
    } else if (depth == 0) {
      for (std::string_view stop : stops) {
        if (name == stop) return tok;
      }
    }
  }
  Note(file.name + ": a block is not closed where the file or macro ends");
  return end_;
}

// A directive inside a condition (a loop's, a case's) may open a file or a
// block, or close one: what the condition was read for is then no longer
// there, and the reading ends rather than run on in the wrong place.
Interpreter::Nest Interpreter::NestHere() const {
  return Nest{frames_.size(), blocks_.size()};
}

void Interpreter::KeepNest(const Nest& nest, const Tok& where) const {
  if (frames_.size() != nest.frames || blocks_.size() != nest.blocks + 1) {
    throw EndOfReading{"a directive inside the condition at " + Where(where) +
                       " opens or closes a block or a file"};
  }
}

// A loop's condition is read with its block open, or about to be.
Interpreter::Nest Interpreter::Outside(Nest nest) {
  --nest.blocks;
  return nest;
}

// The blocks open are held as the names are: past as many as the names'
// bytes would hold, the reading fails with 7 (out of memory).
Interpreter::Block Interpreter::NewBlock(BlockKind kind) const {
  if (blocks_.size() >= limits_.mostNameBytes / sizeof(Block)) Fail(kOutOfMemory);
  Block block;
  block.kind = kind;
  block.frame = frames_.size() - 1;
  return block;
}

Interpreter::Block* Interpreter::OpenBlock() {
  if (blocks_.empty() || blocks_.back().frame != frames_.size() - 1) return nullptr;
  return &blocks_.back();
}

void Interpreter::If(bool condition) {
  for (;;) {
    if (condition) {
      blocks_.push_back(NewBlock(BlockKind::If));
      return;
    }
    const Tok stop = SkipBlock({"else", "elseif"});
    if (stop.Is(TokenKind::End) || stop.Text() == "end") return;
    if (stop.Text() == "else") {
      condition = true;
    } else {
      const std::optional<double> decided = Decided(stop);
      if (!decided) {
        SkipBlock({});
        return;
      }
      condition = IsTrue(*decided);
    }
  }
}

void Interpreter::Else() {
  Block* block = OpenBlock();
  if (block == nullptr) throw NoValue{"an #else with no #if open"};
  if (block->kind == BlockKind::Switch) {
    if (block->running) return;  // a case runs on into what follows
  }
  SkipBlock({});
  blocks_.pop_back();
}

void Interpreter::End(const Tok& directive) {
  Block* block = OpenBlock();
  if (block == nullptr) throw NoValue{"an #end with nothing open, at " + Where(directive)};
  const uint32_t after = Top().at;
  if (block->kind == BlockKind::While) {
    // A round of compiled declarations alone runs here, round after round.
    for (;;) {
      Top().at = blocks_.back().start;
      const Nest nest = NestHere();
      const std::optional<double> again = Decided(directive, nest);
      if (again) KeepNest(Outside(nest), directive);
      if (!again || !IsTrue(*again)) break;
      if (!RoundCompiled(directive)) return;
    }
    pending_.clear();
    Top().at = after;
  } else if (block->kind == BlockKind::For) {
    Symbol* counter = names_.Find(block->name);
    const double next =
        (counter != nullptr && counter->value.kind == ValueKind::Float ? counter->value.c[0]
                                                                       : block->value) +
        block->step;
    Symbol symbol;
    symbol.value = FloatValue(next);
    names_.Set(names_.Innermost(), block->name, std::move(symbol));
    if (block->step > 0 ? next <= block->value : next >= block->value) {
      Top().at = block->start;
      return;
    }
  }
  blocks_.pop_back();
}

void Interpreter::While(const Tok& directive) {
  const uint32_t start = Top().at;
  const Nest nest = NestHere();
  const std::optional<double> runs = Decided(directive, nest);
  if (runs) KeepNest(Outside(nest), last_);
  if (!runs || !IsTrue(*runs)) {
    SkipBlock({});
    return;
  }
  Block block = NewBlock(BlockKind::While);
  block.start = start;
  blocks_.push_back(block);
}

// A #for whose header cannot be read runs no round: its body is passed over.
void Interpreter::For(const Tok& directive) {
  const Nest nest = NestHere();
  try {
    StartFor(directive);
  } catch (const NoValue& noValue) {
    PassOverUndecided(directive, nest, noValue.why);
    SkipBlock({});
  }
}

void Interpreter::StartFor(const Tok& directive) {
  if (!Next().IsSymbol('(')) throw NoValue{"no '(' after #for at " + Where(directive)};
  const Tok counter = NextRaw();
  if (!counter.Is(TokenKind::Name) || InfoOf(counter).reserved) {
    throw NoValue{"no name to count with after #for"};
  }
  if (!Next().IsSymbol(',')) throw NoValue{"no ',' in #for"};
  const double first = Float("the start of #for");
  if (!Next().IsSymbol(',')) throw NoValue{"no ',' in #for"};
  const double last = Float("the end of #for");
  double step = 1;
  Tok closing = Next();
  if (closing.IsSymbol(',')) {
    step = Float("the step of #for");
    closing = Next();
  }
  if (!closing.IsSymbol(')')) throw NoValue{"no ')' after #for"};
  Symbol symbol;
  symbol.value = FloatValue(first);
  names_.Set(names_.Innermost(), WordOf(counter), std::move(symbol));
  if (step > 0 ? first > last : first < last) {
    SkipBlock({});
    return;
  }
  Block block = NewBlock(BlockKind::For);
  block.start = Top().at;
  block.value = last;
  block.step = step;
  block.name = WordOf(counter);
  blocks_.push_back(std::move(block));
}

void Interpreter::Switch(const Tok& directive) {
  Block block = NewBlock(BlockKind::Switch);
  const std::optional<double> value = Decided(directive);
  if (!value) {
    SkipBlock({});
    return;
  }
  block.value = *value;
  const Nest nest = NestHere();
  blocks_.push_back(block);
  // The first case that matches runs; until then the cases are looked at.
  for (;;) {
    const Tok stop = SkipBlock({"case", "range", "else"});
    if (stop.Is(TokenKind::End)) return;
    if (stop.Text() == "end") {
      blocks_.pop_back();
      return;
    }
    bool matches = stop.Text() == "else";
    if (!matches) {
      Nest here = NestHere();
      try {
        matches = CaseMatches(stop.Text() == "range", block.value);
      } catch (const NoValue& noValue) {
        // No case runs, not even #else's: the whole #switch is passed over.
        PassOverUndecided(stop, here, noValue.why);
        SkipBlock({});
        blocks_.pop_back();
        return;
      }
    }
    KeepNest(nest, stop);
    if (matches) {
      blocks_.back().running = true;
      return;
    }
  }
}

bool Interpreter::CaseMatches(bool range, double value) {
  if (!range) return Near(Condition(), value);
  if (!Next().IsSymbol('(')) throw NoValue{"no '(' after #range"};
  const double low = Float("a range");
  if (!Next().IsSymbol(',')) throw NoValue{"no ',' in #range"};
  const double high = Float("a range");
  if (!Next().IsSymbol(')')) throw NoValue{"no ')' after #range"};
  return value >= low && value <= high;
}

// A case met while one runs: the one running goes on into it.
void Interpreter::Case(bool range) {
  Block* block = OpenBlock();
  if (block == nullptr || block->kind != BlockKind::Switch) {
    throw NoValue{"a #case or #range outside #switch"};
  }
  // The case running goes on whatever this one's value, even none.
  try {
    CaseMatches(range, block->value);
  } catch (const NoValue&) {
  }
}

// #break leaves the innermost #switch, #while or #for, and the blocks
// inside it.
void Interpreter::Break() {
  int closes = 0;
  while (Block* block = OpenBlock()) {
    ++closes;
    const BlockKind kind = block->kind;
    blocks_.pop_back();
    if (kind != BlockKind::If) break;
  }
  for (int i = 0; i < closes; ++i) SkipBlock({});
}

void Interpreter::DefineMacro(const Tok& directive) {
  const Tok name = NextRaw();
  if (!name.Is(TokenKind::Name) || InfoOf(name).reserved) {
    SkipBlock({});
    throw NoValue{"a #macro without a name, at " + Where(directive)};
  }
  auto macro = std::make_shared<MacroDefinition>();
  macro->file = Top().file;
  const std::size_t frames = frames_.size();
  if (!NextRaw().IsSymbol('(')) {
    SkipBlock({});
    throw NoValue{"no '(' after #macro " + std::string(name.Text())};
  }
  for (Tok tok = NextRaw(); !tok.IsSymbol(')'); tok = NextRaw()) {
    if (tok.Is(TokenKind::End)) return;
    if (tok.Is(TokenKind::Name, "optional")) continue;
    if (tok.Is(TokenKind::Name)) macro->parameters.push_back(WordOf(tok));
  }
  // A header that runs past the end of its file defines nothing.
  if (frames_.size() != frames || Top().file != macro->file) return;
  macro->bodyStart = Top().at;
  const Tok end = SkipBlock({});
  if (end.Is(TokenKind::End)) return;
  macro->bodyEnd = end.index;
  Symbol symbol;
  symbol.value.kind = ValueKind::Other;
  symbol.macro = std::move(macro);
  NoteMacroName(name.Text());
  names_.Set(0, WordOf(name), std::move(symbol));
}

}  // namespace tintdeck::povray
