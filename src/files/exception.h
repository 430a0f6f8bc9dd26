#pragma once
/// The base of the errors the stand-in layer raises (file errors) and that the
/// bitmap class raises and catches inside its own operations.

#include <exception>
#include <string>
#include <utility>

namespace platform {

class Exception : public std::exception {
 public:
  Exception() = default;
  explicit Exception(std::string strReason) : m_strReason(std::move(strReason)) {}
  const char* what() const noexcept override { return m_strReason.empty() ? "error" : m_strReason.c_str(); }

 private:
  std::string m_strReason;
};

}  // namespace platform
