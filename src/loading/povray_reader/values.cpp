// The name table's bounds count what each entry costs: its name, its value,
// a string's bytes and an array's elements with theirs, so neither many
// names, nor long ones, nor an array's elements can make it grow without
// bound.
#include "loading/povray_reader/values.hpp"

#include "services/text_file/failures.hpp"

namespace tintdeck::povray {

NameTable::NameTable(std::size_t mostNames, std::size_t mostBytes)
    : scopes_(1), macro_(1, false), mostNames_(mostNames), mostBytes_(mostBytes) {}

void NameTable::PushScope(bool macro) {
  scopes_.emplace_back();
  macro_.push_back(macro);
}

void NameTable::PopScope() {
  if (scopes_.size() <= 1) return;
  for (const auto& [name, symbol] : scopes_.back()) bytes_ -= symbol.counted;
  names_ -= scopes_.back().size();
  scopes_.pop_back();
  macro_.pop_back();
}

Symbol* NameTable::Find(std::string_view name, std::size_t* scope) {
  for (std::size_t i = scopes_.size(); i-- > 0;) {
    const auto found = scopes_[i].find(name);
    if (found == scopes_[i].end()) continue;
    if (scope != nullptr) *scope = i;
    return &found->second;
  }
  return nullptr;
}

Symbol* NameTable::FindIn(std::size_t scope, std::string_view name) {
  if (scope >= scopes_.size()) return nullptr;
  const auto found = scopes_[scope].find(name);
  return found == scopes_[scope].end() ? nullptr : &found->second;
}

void NameTable::Set(std::size_t scope, std::string_view name, Symbol symbol) {
  Scope& table = scopes_.at(scope);
  const std::size_t cost = BytesOf(name, symbol);
  const auto found = table.find(name);
  const std::size_t old = found == table.end() ? 0 : found->second.counted;
  if (found == table.end() && names_ >= mostNames_) Fail(kOutOfMemory);
  if (bytes_ - old + cost > mostBytes_) Fail(kOutOfMemory);
  bytes_ = bytes_ - old + cost;
  symbol.counted = cost;
  if (found == table.end()) {
    ++names_;
    table.emplace(std::string(name), std::move(symbol));
  } else {
    found->second = std::move(symbol);
  }
}

bool NameTable::Remove(std::string_view name) {
  for (std::size_t i = scopes_.size(); i-- > 0;) {
    const auto found = scopes_[i].find(name);
    if (found == scopes_[i].end()) continue;
    bytes_ -= found->second.counted;
    --names_;
    scopes_[i].erase(found);
    return true;
  }
  return false;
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

std::size_t NameTable::BytesOf(std::string_view name, const Symbol& symbol) {
  std::size_t bytes =
      sizeof(Symbol) + name.size() + symbol.value.text.size() + ElementBytes(symbol.value);
  if (symbol.macro) bytes += sizeof(MacroDefinition) + 32 * symbol.macro->parameters.size();
  if (symbol.reference) bytes += sizeof(Reference) + symbol.reference->name.size();
  return bytes;
}

}  // namespace tintdeck::povray
