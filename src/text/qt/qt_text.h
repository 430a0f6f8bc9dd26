#pragma once
/// Texts and paths between the core and Qt: the core's texts are UTF-8, its
/// paths bytes as the system takes them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>
#include <string_view>

namespace platform {

/// A UTF-8 text of the core as a QString.
inline QString ToQString(std::string_view str) { return QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size())); }

/// A path as Qt shows it, decoded as the file system's names are.
inline QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

/// A name from a Qt dialog or setting as the system's bytes.
inline std::filesystem::path ToPath(const QString& str) {
  return std::filesystem::path(QFile::encodeName(str).toStdString());
}

}  // namespace platform
