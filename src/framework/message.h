#pragma once
/// Where the core's messages for the user go: a message box in the window,
/// standard error on the command line, a capture in tests.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

using MessageReporter = std::function<void(std::string_view strMessage)>;

/// Shows a message to the user through the installed reporter.
void ReportMessage(std::string_view strMessage);

/// Installs a reporter and returns the one it replaces. An empty reporter
/// restores the default, which writes to standard error.
MessageReporter SetMessageReporter(MessageReporter reporter);

/// Installs a reporter for the lifetime of the object (tests).
class ScopedMessageReporter {
 public:
  explicit ScopedMessageReporter(MessageReporter reporter)
      : m_previous(SetMessageReporter(std::move(reporter))) {}
  ~ScopedMessageReporter() { SetMessageReporter(std::move(m_previous)); }
  ScopedMessageReporter(const ScopedMessageReporter&) = delete;
  ScopedMessageReporter& operator=(const ScopedMessageReporter&) = delete;

 private:
  MessageReporter m_previous;
};

}  // namespace platform
