#pragma once
// Switches the process to a user's locale, as Qt does at start-up, for the
// lifetime of the object. The test build provides de_DE.UTF-8 through LOCPATH.

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace testutil {

class UserLocale {
 public:
  explicit UserLocale(const char* pszName) {
    const char* pszPrevious = std::setlocale(LC_ALL, nullptr);
    m_strPrevious = pszPrevious ? pszPrevious : "C";
    m_bActive = std::setlocale(LC_ALL, pszName) != nullptr;
    EXPECT_TRUE(m_bActive) << "locale " << pszName << " is missing (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
  }
  ~UserLocale() { std::setlocale(LC_ALL, m_strPrevious.c_str()); }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

 private:
  std::string m_strPrevious;
  bool m_bActive = false;
};

}  // namespace testutil
