// The failure number a call raises, or 0 when it returns: how the tests ask
// which numbered error an operation ends in.
#pragma once

#include <utility>

#include "services/text_file/failures.hpp"

namespace tintdeck {

template <class Call>
int FailureOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Failure& failure) {
    return failure.number;
  }
  return 0;
}

}  // namespace tintdeck
