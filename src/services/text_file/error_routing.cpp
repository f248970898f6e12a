// The one installed error handler, the current failure number and the flag
// that makes every failure after the first undeliverable.
#include "services/text_file/error_routing.hpp"

#include <utility>

namespace tintdeck {

void ErrorRouting::SetErrorHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
}

void ErrorRouting::EnterHandler(int16_t number) {
  number_ = number;
  running_ = true;
  handler_();
}

}  // namespace tintdeck
