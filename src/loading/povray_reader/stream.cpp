// The token stream: files and macro bodies are inputs on a stack, read token
// by token; a directive is run where it is met and a macro's name is replaced
// by its body, as the renderer's own reader does, so a macro whose body is a
// value gives that value wherever it is called.
#include "loading/povray_reader/interpreter.hpp"

#include <algorithm>
#include <utility>

#include "machine/host.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck::povray {

Interpreter::Interpreter(FileSource& includes, std::vector<std::string> libraryPath,
                         ReaderLimits limits)
    : includes_(includes),
      libraryPath_(std::move(libraryPath)),
      limits_(limits),
      names_(words_, limits.mostNames, limits.mostNameBytes) {
  end_ = Tok{&endFile_, Token{}};
  argumentLists_.resize(static_cast<std::size_t>(std::max(limits_.mostMacroDepth, 0)) + 2);
  // The one statement whose words matter: how the scene is to be rendered.
  NoteMacroName("global_settings");
}

void Interpreter::Read(std::string name, std::string text, const PovrayReader::ColourSink& sink) {
  sink_ = &sink;
  auto file = std::make_unique<SourceFile>();
  file->name = std::move(name);
  file->text = WithLineFeeds(std::move(text));
  PushFile(std::move(file));
  try {
    for (;;) {
      try {
        // What is not a directive is a statement of the scene: passed over,
        // its words not even cut out unless one may be a macro's name.
        if (pending_.empty()) {
          Frame& frame = Top();
          const SourceFile& file = FileOf(frame);
          const uint32_t from = frame.at;
          frame.at = file.PassOver(frame.at, frame.end, macroShapes_);
          SpendOnText(file.At(from).offset, file.At(frame.at).offset);
        }
        const Tok tok = Next();
        if (tok.Is(TokenKind::End)) break;
        if (tok.Is(TokenKind::Name, "global_settings")) GlobalSettings();
      } catch (const NoValue& noValue) {
        Note(Where(last_) + ": " + noValue.why);
      }
    }
  } catch (const EndOfReading& end) {
    Note("reading ended, " + end.why);
  }
  frames_.clear();
  blocks_.clear();
  pending_.clear();
}

void Interpreter::PushFile(std::unique_ptr<SourceFile> file) {
  textBytes_ += file->text.size();
  if (textBytes_ > kMostTextBytes) Fail(kOutOfMemory);
  file->Prepare();
  if (filesSeen_.insert(file->name).second) filesRead.push_back(file->name);
  sourceOf_.emplace(file->name, sources_.size());
  sources_.push_back(std::move(file));
  OpenFile(sources_.size() - 1);
}

// A file included again is read again from the text already held.
void Interpreter::OpenFile(std::size_t source) {
  Frame frame;
  frame.file = source;
  // An included file's #local names are its own; the first file's are
  // everyone's.
  frame.ownsScope = !frames_.empty();
  frame.resume.assign(pending_.rbegin(), pending_.rend());
  pending_.clear();
  if (frame.ownsScope) names_.PushScope();
  frames_.push_back(frame);
}

// Most words of a scene are no macro's: a word whose first letter and
// length no macro has is not looked up.
bool Interpreter::MayNameMacro(std::string_view name) const {
  return ShapeMayMatter(macroShapes_, name);
}

void Interpreter::NoteMacroName(std::string_view name) {
  NoteShape(macroShapes_, name);
}

// The one place a reading's work is looked at as it goes: at the bound, and
// every kStepsBetweenLooks steps between.
void Interpreter::Look() {
  if (work_ > limits_.mostWork) {
    throw EndOfReading{"the file takes more than " + std::to_string(limits_.mostWork) +
                       " steps to read"};
  }
  if (limits_.endRequested != nullptr && limits_.endRequested->load(std::memory_order_relaxed)) {
    throw EndRequested{};
  }
  nextLook_ = std::min(work_ + kStepsBetweenLooks, limits_.mostWork + 1);
}

void Interpreter::PopFrame() {
  const std::size_t index = frames_.size() - 1;
  bool unclosed = false;
  while (!blocks_.empty() && blocks_.back().frame == index) {
    blocks_.pop_back();
    unclosed = true;
  }
  const Frame& frame = frames_.back();
  if (unclosed) {
    Note(FileOf(frame).name + ": a block opened here is not closed where it ends");
  }
  if (frame.ownsScope) names_.PopScope();
  if (frame.macro) --macroDepth_;
  // What the including file had looked at before the include comes next.
  pending_.insert(pending_.end(), frames_.back().resume.rbegin(), frames_.back().resume.rend());
  frames_.pop_back();
}

Tok Interpreter::NextRaw(bool keepFile) {
  for (;;) {
    if (!pending_.empty()) {
      const Tok tok = pending_.back();
      pending_.pop_back();
      return tok;
    }
    // The first file's frame stays to the end of the reading, so that there
    // is always a frame to read in.
    if (frames_.empty()) return end_;
    Frame& frame = Top();
    const SourceFile& file = FileOf(frame);
    const Token token = file.At(frame.at);
    if (token.kind == TokenKind::End || frame.at >= frame.end) {
      if (!frame.macro && (keepFile || frames_.size() == 1)) return end_;
      PopFrame();
      continue;
    }
    SpendOnToken(file, token, frame.at);
    const Tok tok{&file, token, frame.at++};
    last_ = tok;
    return tok;
  }
}

// A directive is run and a macro's name replaced by its body only when the
// token is taken: a look ahead reads the token as it stands, so that looking
// past a value never runs what follows it before the value is stored.
Tok Interpreter::Next() {
  for (;;) {
    const Tok tok = NextRaw();
    if (tok.Is(TokenKind::Directive)) {
      RunDirective(tok);
      continue;
    }
    if (tok.Is(TokenKind::Name) && MayNameMacro(tok.Text())) {
      const Symbol* symbol = names_.Find(WordOf(tok));
      if (symbol != nullptr && symbol->macro) {
        const std::shared_ptr<MacroDefinition> macro = symbol->macro;
        CallMacro(tok, *macro);
        continue;
      }
    }
    return tok;
  }
}

// A look past the last token of a file sees its end and leaves the file
// open: what was read in it is stored in its scope, and an include at its
// end is still made from inside it. A macro's body ends as soon as a look
// goes past it, so that its value meets what follows the call.
const Tok& Interpreter::Peek() {
  if (pending_.empty()) {
    const Tok tok = NextRaw(true);
    if (tok.Is(TokenKind::End)) return end_;
    pending_.push_back(tok);
  }
  return pending_.back();
}

void Interpreter::Unget(const Tok& tok) {
  pending_.push_back(tok);
}

// Arguments are read in the caller's scope; a bare name is passed as the
// name itself, so what the macro assigns to that parameter the caller sees.
// The call counts as a level from its name on: an argument may call a macro
// in its turn, and is read inside this call.
void Interpreter::CallMacro(const Tok& name, const MacroDefinition& macro) {
  if (macroDepth_ >= limits_.mostMacroDepth) {
    throw EndOfReading{"macros call each other deeper than " +
                       std::to_string(limits_.mostMacroDepth) + " levels, at " + Where(name)};
  }
  struct CallLevel {
    int& depth;
    bool running = false;
    explicit CallLevel(int& d) : depth(d) { ++depth; }
    ~CallLevel() {
      if (!running) --depth;
    }
  } level(macroDepth_);
  Spend(kStepsPerCall);
  const std::string_view macroName = name.Text();
  if (!Next().IsSymbol('(')) throw NoValue{"no '(' after the macro " + std::string(macroName)};
  // Each level of calls has its list of arguments, kept for the next call;
  // there are as many as calls may nest, made at the start.
  std::vector<Symbol>& arguments = argumentLists_.at(static_cast<std::size_t>(macroDepth_));
  arguments.clear();
  if (AheadIsSymbol(')')) {
    Next();
  } else {
    for (;;) {
      arguments.push_back(Argument());
      const Tok separator = Next();
      if (separator.IsSymbol(')')) break;
      if (!separator.IsSymbol(','))
        throw NoValue{"no ',' or ')' in the call of " + std::string(macroName)};
    }
  }
  if (arguments.size() != macro.parameters.size()) {
    throw NoValue{"the macro " + std::string(macroName) + " takes " +
                  std::to_string(macro.parameters.size()) + " values, given " +
                  std::to_string(arguments.size())};
  }
  names_.PushScope(true);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    names_.Set(names_.Innermost(), macro.parameters[i], std::move(arguments[i]));
  }
  Frame frame;
  frame.file = macro.file;
  frame.at = macro.bodyStart;
  frame.end = macro.bodyEnd;
  frame.macro = true;
  frame.ownsScope = true;
  frames_.push_back(frame);
  // The body's frame holds the level now; it gives it back when it ends.
  level.running = true;
}

// A name that stands alone between the separators is the caller's own. A
// name that a macro called inside the argument gives as its value is that
// macro's, and ends with its body: it is read as a value while the body's
// names are still there.
Symbol Interpreter::Argument() {
  Symbol argument;
  if (IsValueArgument()) {
    argument.value = Held(Expression());
    return argument;
  }
  const std::size_t callerFrames = frames_.size();
  const Tok first = Next();
  if (frames_.size() == callerFrames && ByName(first, argument)) return argument;
  Unget(first);
  // A value given is the macro's own, held as a name holds it: a colour in
  // single precision before the body uses it.
  argument.value = Held(Expression());
  return argument;
}

// Whether the token ahead is that symbol, as Peek sees it. Where values
// compile, the token is looked at in its file and left there when it can
// be, so that a value starting with it still finds nothing looked at.
bool Interpreter::AheadIsSymbol(char c) {
  if (limits_.compileValues && pending_.empty() && !frames_.empty()) {
    const Frame& frame = Top();
    const SourceFile& file = FileOf(frame);
    const Token token = file.At(frame.at);
    if (frame.at < frame.end && token.kind != TokenKind::End) {
      return token.kind == TokenKind::Symbol && file.text[token.offset] == c;
    }
  }
  return Peek().IsSymbol(c);
}

// Whether the argument ahead is a value given, as its tokens stand: it
// starts with no directive, and with no name but one that holds a float, a
// vector or a colour and does not stand alone or before an index. (The
// reader looks past a name to see whether it is given by name; a name that
// is read past without failing leaves the same tokens read either way.)
bool Interpreter::IsValueArgument() {
  if (!limits_.compileValues || !pending_.empty() || frames_.empty()) return false;
  const Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  if (frame.at + 1 >= frame.end) return false;
  const Token first = file.At(frame.at);
  if (first.kind == TokenKind::Directive || first.kind == TokenKind::End) return false;
  if (first.kind != TokenKind::Name) return true;
  const Token after = file.At(frame.at + 1);
  if (after.kind == TokenKind::Symbol) {
    const char c = file.text[after.offset];
    if (c == ',' || c == ')' || c == '[') return false;
  }
  const Symbol* symbol = names_.Find(WordOf(Tok{&file, first, frame.at}));
  return symbol != nullptr && !symbol->macro && !symbol->reference && symbol->value.IsNumeric();
}

// A name alone, or an array's element alone (A[i], its indexes worked out
// now), is passed as the caller's own.
bool Interpreter::ByName(const Tok& first, Symbol& argument) {
  if (!first.Is(TokenKind::Name) || InfoOf(first).reserved) return false;
  std::size_t scope = names_.Innermost();
  const Symbol* found = names_.Find(WordOf(first), &scope);
  Reference reference{scope, WordOf(first), {}};
  if (found != nullptr && found->reference) reference = *found->reference;
  if (Peek().IsSymbol('[')) {
    const Symbol* held = found == nullptr   ? nullptr
                         : found->reference ? names_.FindIn(reference.scope, reference.name)
                                            : found;
    if (held == nullptr || held->value.kind != ValueKind::Array || !IndexesThenEnd()) return false;
    while (Peek().IsSymbol('[')) {
      Next();
      if (reference.index.size() == kMaxNesting) throw NoValue{"more indexes than arrays nest"};
      reference.index.push_back(Float("an index"));
      if (!Next().IsSymbol(']')) throw NoValue{"no ']' after an index"};
    }
  } else if (!Peek().IsSymbol(',') && !Peek().IsSymbol(')')) {
    return false;
  }
  if (found != nullptr && found->reference &&
      reference.index.size() == found->reference->index.size()) {
    argument.reference = found->reference;
  } else {
    argument.reference = std::make_shared<Reference>(std::move(reference));
  }
  return true;
}

// Whether the tokens ahead are indexes and then ',' or ')', read as they
// stand and nothing run.
bool Interpreter::IndexesThenEnd() {
  const std::vector<Tok> ahead(pending_.rbegin(), pending_.rend());
  const Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  uint32_t at = frame.at;
  std::size_t taken = 0;
  int depth = 0;
  // An index is a short expression: past this many tokens it is none.
  for (int looked = 0; looked < 10'000; ++looked) {
    Tok tok = end_;
    if (taken < ahead.size()) {
      tok = ahead[taken++];
    } else {
      const Token token = file.At(at);
      if (at >= frame.end || token.kind == TokenKind::End) return false;
      tok = Tok{&file, token, at};
      ++at;
    }
    if (depth == 0) {
      if (!tok.IsSymbol('[')) return tok.IsSymbol(',') || tok.IsSymbol(')');
      depth = 1;
    } else if (tok.IsSymbol('[')) {
      ++depth;
    } else if (tok.IsSymbol(']')) {
      --depth;
    }
  }
  return false;
}

}  // namespace tintdeck::povray
