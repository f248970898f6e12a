// Each draw moves the state on as state * 1812433253 + 12345 modulo 2^32 and
// gives the new state over 2^32 - 1: seed(1)'s first draw is 0.421993.
#include "loading/povray_reader/random_streams.hpp"

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {

// Keeps one 32-bit state for each stream, and a stream's number is its index in that vector. Seed
// stores the starting state without drawing; Rand draws through Draw, which checks the number and
// steps the state. Given a list, Draw notes the state before each step, for TakeBack to restore.
double RandomStreams::Seed(double seed) {
  if (states_.size() >= kMostStreams) throw NoValue{"more random streams than the reader keeps"};
  states_.push_back(static_cast<uint32_t>(RendererInt(seed)));
  return static_cast<double>(states_.size() - 1);
}

double RandomStreams::Rand(double stream) {
  double value = 0;
  if (!Draw(stream, value, nullptr)) throw NoValue{"rand of a stream no seed() made"};
  return value;
}

bool RandomStreams::Draw(double stream, double& value, std::vector<Drawn>* drawn) {
  const int32_t number = RendererInt(stream);
  if (number < 0 || static_cast<std::size_t>(number) >= states_.size()) return false;
  uint32_t& state = states_[static_cast<std::size_t>(number)];
  if (drawn != nullptr) drawn->push_back({static_cast<std::size_t>(number), state});
  // Unsigned arithmetic wraps at 2^32, which is the modulo: state 1 becomes 1812445598.
  state = state * 1812433253u + 12345u;
  value = static_cast<double>(state) / 4294967295.0;
  return true;
}

// Last drawn, first taken back.
void RandomStreams::TakeBack(const std::vector<Drawn>& drawn) {
  // A stream drawn twice is noted twice; going backwards writes its earliest state last.
  for (auto draw = drawn.rbegin(); draw != drawn.rend(); ++draw) {
    states_[draw->stream] = draw->before;
  }
}

}  // namespace tintdeck::povray
