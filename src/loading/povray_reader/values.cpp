// The name table's bounds count what each entry costs: its name, its value,
// a string's bytes and an array's elements with theirs, so neither many
// names, nor long ones, nor an array's elements can make it grow without
// bound.
#include "loading/povray_reader/values.hpp"

#include <algorithm>
#include <stdexcept>

#include "services/text_file/failures.hpp"

namespace tintdeck::povray {

NameTable::NameTable(const Words& words, std::size_t mostNames, std::size_t mostBytes)
    : words_(words),
      scopeWords_(1),
      macro_(1, false),
      mostNames_(mostNames),
      mostBytes_(mostBytes) {}

// A scope's list of words is kept when the scope goes, for the next.
void NameTable::PushScope(bool macro) {
  macro_.push_back(macro);
  if (scopeWords_.size() < macro_.size()) scopeWords_.emplace_back();
}

// A scope's symbols are the innermost of their words.
void NameTable::PopScope() {
  if (macro_.size() <= 1) return;
  const std::size_t scope = Innermost();
  std::vector<WordId>& words = scopeWords_[scope];
  for (const WordId name : words) {
    std::vector<Binding>& bindings = bound_[name];
    if (bindings.empty() || bindings.back().scope != scope) continue;
    bytes_ -= bindings.back().symbol.counted;
    --names_;
    bindings.pop_back();
  }
  words.clear();
  macro_.pop_back();
}

Symbol* NameTable::FindIn(std::size_t scope, WordId name) {
  if (name >= bound_.size()) return nullptr;
  std::vector<Binding>& bindings = bound_[name];
  for (std::size_t i = bindings.size(); i-- > 0;) {
    if (bindings[i].scope == scope) return &bindings[i].symbol;
    if (bindings[i].scope < scope) break;
  }
  return nullptr;
}

void NameTable::Set(std::size_t scope, WordId name, Symbol symbol) {
  if (scope >= macro_.size()) throw std::out_of_range("no such scope");
  if (name >= bound_.size()) bound_.resize(std::max<std::size_t>(name + 1, bound_.size() * 2));
  std::vector<Binding>& bindings = bound_[name];
  std::size_t at = bindings.size();
  while (at > 0 && bindings[at - 1].scope > scope) --at;
  const bool found = at > 0 && bindings[at - 1].scope == scope;
  const std::size_t cost = BytesOf(name, symbol);
  const std::size_t old = found ? bindings[at - 1].symbol.counted : 0;
  if (!found && names_ >= mostNames_) Fail(kOutOfMemory);
  if (bytes_ - old + cost > mostBytes_) Fail(kOutOfMemory);
  bytes_ = bytes_ - old + cost;
  symbol.counted = cost;
  if (found) {
    bindings[at - 1].symbol = std::move(symbol);
    return;
  }
  ++names_;
  bindings.insert(bindings.begin() + static_cast<std::ptrdiff_t>(at),
                  Binding{scope, std::move(symbol)});
  if (scope > 0) scopeWords_[scope].push_back(name);
}

bool NameTable::Remove(WordId name) {
  if (name >= bound_.size() || bound_[name].empty()) return false;
  std::vector<Binding>& bindings = bound_[name];
  const std::size_t scope = bindings.back().scope;
  bytes_ -= bindings.back().symbol.counted;
  --names_;
  bindings.pop_back();
  if (scope > 0) {
    std::vector<WordId>& words = scopeWords_[scope];
    words.erase(std::find(words.begin(), words.end(), name));
  }
  return true;
}

void NameTable::Grow(std::size_t more) {
  if (more > mostBytes_ - bytes_) Fail(kOutOfMemory);
  bytes_ += more;
}

// An array's elements, and theirs when they are arrays: nested no deeper
// than values nest.
std::size_t NameTable::ElementBytes(const Value& value) {
  std::size_t bytes = 0;
  if (!value.array) return bytes;
  for (const Value& element : value.array->elements) {
    bytes += sizeof(Value) + element.text.size() + ElementBytes(element);
  }
  return bytes;
}

std::size_t NameTable::BytesOf(WordId name, const Symbol& symbol) const {
  std::size_t bytes = sizeof(Symbol) + words_.Spelling(name).size() + symbol.value.text.size() +
                      ElementBytes(symbol.value);
  if (symbol.macro) bytes += sizeof(MacroDefinition) + 32 * symbol.macro->parameters.size();
  if (symbol.reference) bytes += sizeof(Reference) + words_.Spelling(symbol.reference->name).size();
  return bytes;
}

}  // namespace tintdeck::povray
