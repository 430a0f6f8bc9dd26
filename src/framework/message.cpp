/*
 * Keeps one replaceable reporter for the whole program and passes messages to it.
 */
#include "framework/message.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

void WriteToStderr(std::string_view strMessage) {
  // The precision bounds the output, since a string_view need not end in a null character.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(strMessage.size()), strMessage.data());
}

MessageReporter& Reporter() {
  // Built on first use, whichever caller comes first.
  static MessageReporter reporter = WriteToStderr;
  return reporter;
}

}  // namespace

void ReportMessage(std::string_view strMessage) { Reporter()(strMessage); }

MessageReporter SetMessageReporter(MessageReporter reporter) {
  if (!reporter) reporter = WriteToStderr;
  return std::exchange(Reporter(), std::move(reporter));
}

}  // namespace platform
