#pragma once
/// The Korvane document file: a small, versioned JSON text in UTF-8.

#include <string>
#include <string_view>

class CKorvaneDoc;

/// What a document file keeps: the plate parameters and the five project
/// texts that the engineer edits (the company lines keep their defaults).
struct DocumentFileContents {
  float fSideA = 0.0f;
  float fSideB = 0.0f;
  float fThickness = 0.0f;
  float fCorrection = 0.0f;
  float fPoisson = 0.0f;
  std::string strClient;
  std::string strProject;
  std::string strTask;
  std::string strProjectNo;
  std::string strEngineer;
};

inline constexpr std::string_view kDocumentFormatTag = "korvane-document";
inline constexpr int kDocumentFormatVersion = 1;

DocumentFileContents ContentsOf(const CKorvaneDoc& doc);
void ApplyContents(const DocumentFileContents& contents, CKorvaneDoc& doc);

/// Why contents cannot be written, in a few words ("a project text is not
/// valid UTF-8", "the value of side_a is not a finite number"), or empty.
std::string DocumentFileProblem(const DocumentFileContents& contents);

/// The file's text. Each float is written in its shortest form that reads
/// back to the same bits. Empty when DocumentFileProblem names a problem.
std::string WriteDocumentFile(const DocumentFileContents& contents);

/// Reads a file's bytes into contents. A file of zero bytes, as earlier
/// versions saved, leaves contents as they are. Returns an empty string on
/// success, else the problem in a few words; contents are then untouched.
std::string ReadDocumentFile(std::string_view bytes, DocumentFileContents& contents);
