// The single installed error handler and the current failure number.
#pragma once

#include <cstdint>
#include <functional>

namespace tintdeck {

class ErrorRouting {
 public:
  // Installs the handler; installing again replaces it.
  void SetErrorHandler(std::function<void()> handler);
  // The current failure number; 0 when none has been delivered.
  int16_t ErrorNumber() const { return number_; }

  // Internal to delivery and program end.
  bool HandlerInstalled() const { return static_cast<bool>(handler_); }
  bool HandlerRunning() const { return running_; }
  void EnterHandler(int16_t number);  // sets the number and the running flag, runs the handler
  void ClearNumber() { number_ = 0; }
  // A failure no handler could take still decides the exit status.
  void NoteUndeliverable(int16_t number) { number_ = number; }

 private:
  std::function<void()> handler_;
  int16_t number_ = 0;
  bool running_ = false;
};

}  // namespace tintdeck
